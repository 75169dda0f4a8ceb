#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/core/Sprite.hpp"

namespace lumi {
class GLProgram;
class SpriteFrame;
class Texture2D;
}  // namespace lumi

// Colour matrices are 3 x 3, row-major ([row][col]), applied to a colour as a row vector:
// out[c] = r * m[0][c] + g * m[1][c] + b * m[2][c].
using ColorMatrix = float[3][3];

// The fragment stage of "hue_program" (GLSL ES 1.00), for the engine's standard sprite vertex
// stage: the texel's rgb times "u_hue", its alpha times "u_alpha". The vertex colour is not used,
// so a tint has no effect; only opacity does, through those two uniforms.
const char* colorRotationShaderBody();

void xRotateMat(ColorMatrix m, float s, float c);
void yRotateMat(ColorMatrix m, float s, float c);
void zRotateMat(ColorMatrix m, float s, float c);
// c = b * a, through a temporary: c may be the same array as a or b.
void matrixMult(const ColorMatrix a, const ColorMatrix b, ColorMatrix c);
// A pure rotation of colours about the grey axis (1, 1, 1) by `angle` radians: greys stay grey
// and a full turn gives the colours back.
void hueMatrix(ColorMatrix m, float angle);
void premultiplyAlpha(ColorMatrix m, float alpha);

// The angle of a colour about the grey axis, in radians in (-pi, pi]: 0 for red, 2pi/3 for green,
// -2pi/3 for blue, so that hueMatrix(m, a) adds a to it (before a channel clips). 0 for a grey.
float colourHue(float r, float g, float b);
// The hue a picture shows most (straight-alpha RGBA8): the direction of the sum of its pixels'
// colours about the grey axis, each counted by its distance from grey and its coverage. Empty for
// a picture without colour (grey, or transparent).
std::optional<float> pictureHue(std::span<const uint8_t> rgba);
// The row-vector product of a colour with a matrix, clipped to 0..1 per channel as drawing does.
void turnColour(const ColorMatrix m, const float in[3], float out[3]);

// A sprite drawn with its hue turned by an angle and its displayed opacity applied, in one
// fragment pass. All instances share the program "hue_program"; each has its own program state.
// Unlike a plain sprite, creation returns null when the image cannot be loaded.
class SpriteWithHue : public lumi::Sprite {
  public:
    static constexpr const char* kProgramName = "hue_program";

    static SpriteWithHue* create(const std::string& filename);
    static SpriteWithHue* create(const std::string& filename, const lumi::Rect& rect);
    static SpriteWithHue* createWithTexture(lumi::Texture2D* texture);
    static SpriteWithHue* createWithTexture(lumi::Texture2D* texture, const lumi::Rect& rect,
                                            bool rotated);
    static SpriteWithHue* createWithSpriteFrame(lumi::SpriteFrame* frame);
    static SpriteWithHue* createWithSpriteFrameName(const std::string& name);

    const char* typeName() const override { return "SpriteWithHue"; }

    void updateColor() override;
    bool initWithTexture(lumi::Texture2D* texture) override;
    bool initWithTexture(lumi::Texture2D* texture, const lumi::Rect& rect) override;
    bool initWithTexture(lumi::Texture2D* texture, const lumi::Rect& rect, bool rotated) override;
    bool initWithSpriteFrame(lumi::SpriteFrame* frame) override;

    void setHue(float angle);
    float getHue() const { return hue_; }
    // The displayed opacity (cascaded from the parents) as 0..1.
    float getAlpha() const;
    const ColorMatrix& getColorMatrix() const { return matrix_; }

  protected:
    SpriteWithHue() = default;
    ~SpriteWithHue() override = default;

    void setupDefaultSettings();
    void initShader();
    virtual const char* shaderBody() const;
    void updateAlpha();
    void updateColorMatrix();
    void hueUniformCallback(lumi::GLProgram* program, int location);

  private:
    template <typename Init>
    static SpriteWithHue* build(Init init);

    float hue_ = 0;
    ColorMatrix matrix_ = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
