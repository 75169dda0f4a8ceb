/*
 * Draws a sprite with its colours turned about the grey axis, and offers the same colour
 * arithmetic for use outside the shader. Creation ends in initShader, which fetches the shared
 * program and gives the sprite its own program state. After that, setHue and updateColor rebuild
 * matrix_ from the angle and the displayed opacity, and a uniform callback hands the matrix to the
 * shader. Opacity reaches the shader twice, inside the matrix for the colour and as u_alpha for
 * the alpha.
 */
#include "makeup/SpriteWithHue.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/GLProgram.hpp"
#include "platform/render/ProgramState.hpp"
#include "platform/render/SpriteFrame.hpp"
#include "platform/render/Texture2D.hpp"

using namespace lumi;

const char* colorRotationShaderBody() {
    return R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_hue;
uniform float u_alpha;

void main() {
    vec4 pixColor = texture2D(u_texture, v_texCoord);
    vec3 rgbColor = u_hue * pixColor.rgb;
    gl_FragColor = vec4(rgbColor, pixColor.a * u_alpha);
}
)";
}

// s and c are the sine and cosine of the turn, not an angle, so hueMatrix can pass known constants
// without any trigonometry. The caller must keep s * s + c * c = 1, or the matrix also scales.
void xRotateMat(ColorMatrix m, float s, float c) {
    m[0][0] = 1, m[0][1] = 0, m[0][2] = 0;
    m[1][0] = 0, m[1][1] = c, m[1][2] = s;
    m[2][0] = 0, m[2][1] = -s, m[2][2] = c;
}

void yRotateMat(ColorMatrix m, float s, float c) {
    m[0][0] = c, m[0][1] = 0, m[0][2] = -s;
    m[1][0] = 0, m[1][1] = 1, m[1][2] = 0;
    m[2][0] = s, m[2][1] = 0, m[2][2] = c;
}

void zRotateMat(ColorMatrix m, float s, float c) {
    m[0][0] = c, m[0][1] = s, m[0][2] = 0;
    m[1][0] = -s, m[1][1] = c, m[1][2] = 0;
    m[2][0] = 0, m[2][1] = 0, m[2][2] = 1;
}

void matrixMult(const ColorMatrix a, const ColorMatrix b, ColorMatrix c) {
    float t[3][3];
    // For row vectors the product b * a applies b first and a second. A call such as matrixMult(t,
    // m, m) therefore appends the turn t to what m already does.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            t[y][x] = b[y][0] * a[0][x] + b[y][1] * a[1][x] + b[y][2] * a[2][x];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            c[y][x] = t[y][x];
}

void hueMatrix(ColorMatrix m, float angle) {
    // The first two turns take the grey axis onto z, the last two bring it back.
    constexpr float kInvSqrt2 = 0.70710677f;
    constexpr float kInvSqrt3 = 0.57735026f;
    constexpr float kSqrt2Over3 = 0.81649661f;
    float t[3][3];
    // Traced on the grey (1, 1, 1): this turn gives (1, 0, sqrt 2) and the next one (0, 0, sqrt
    // 3), which lies on z. The turn about z by the angle then leaves greys where they are.
    xRotateMat(m, kInvSqrt2, kInvSqrt2);
    yRotateMat(t, -kInvSqrt3, kSqrt2Over3);
    matrixMult(t, m, m);
    const double wide = angle;
    zRotateMat(t, float(std::sin(wide)), float(std::cos(wide)));
    matrixMult(t, m, m);
    // Undoes the first two turns in reverse order, y before x, with the sines negated.
    yRotateMat(t, kInvSqrt3, kSqrt2Over3);
    matrixMult(t, m, m);
    xRotateMat(t, -kInvSqrt2, kInvSqrt2);
    matrixMult(t, m, m);
}

// The result is no longer a pure rotation, and a second call would scale it again, so the matrix
// has to be rebuilt before each use.
void premultiplyAlpha(ColorMatrix m, float alpha) {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            m[y][x] *= alpha;
}

float colourHue(float r, float g, float b) {
    // Coordinates of the colour in the plane across the grey axis, red along the first.
    const double x = 2.0 * r - g - b, y = std::sqrt(3.0) * (double(g) - b);
    // Orange (1, 0.5, 0) gives x = 1.5 and y = 0.866, so the angle is pi/6, halfway between red
    // and yellow.
    return x == 0 && y == 0 ? 0.0f : float(std::atan2(y, x));
}

std::optional<float> pictureHue(std::span<const uint8_t> rgba) {
    double x = 0, y = 0, coverage = 0;
    // The bound on i + 3 leaves out an incomplete pixel at the end of the data. Opposite colours
    // cancel in the sums: equal amounts of pure red and pure cyan leave no hue.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const double r = rgba[i], g = rgba[i + 1], b = rgba[i + 2], a = rgba[i + 3] / 255.0;
        x += a * (2 * r - g - b);
        y += a * std::sqrt(3.0) * (g - b);
        coverage += a;
    }
    // A mean distance from grey below half a step of 0..255 is no colour.
    if (coverage <= 0 || std::hypot(x, y) < 0.5 * coverage) return std::nullopt;
    // The sums need no division by coverage, since a common factor does not change the direction.
    // The coverage test above is what keeps a fully transparent picture from ending here as 0, the
    // angle of red.
    return float(std::atan2(y, x));
}

// in and out must be different arrays, because out[0] is written before the other two channels
// have read in[0].
void turnColour(const ColorMatrix m, const float in[3], float out[3]) {
    for (int c = 0; c < 3; ++c)
        out[c] = std::clamp(in[0] * m[0][c] + in[1] * m[1][c] + in[2] * m[2][c], 0.0f, 1.0f);
}

// --- Creation ---------------------------------------------------------------------------------

template <typename Init>
SpriteWithHue* SpriteWithHue::build(Init init) {
    // A failed init releases the new sprite and returns null. A successful one goes to the
    // autorelease pool, so the caller must add it to a parent or retain it to keep it.
    auto* sprite = new SpriteWithHue();
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

SpriteWithHue* SpriteWithHue::create(const std::string& filename) {
    return build([&](SpriteWithHue* s) { return s->initWithFile(filename); });
}

SpriteWithHue* SpriteWithHue::create(const std::string& filename, const Rect& rect) {
    return build([&](SpriteWithHue* s) { return s->initWithFile(filename, rect); });
}

SpriteWithHue* SpriteWithHue::createWithTexture(Texture2D* texture) {
    return build([&](SpriteWithHue* s) { return s->initWithTexture(texture); });
}

SpriteWithHue* SpriteWithHue::createWithTexture(Texture2D* texture, const Rect& rect,
                                                bool rotated) {
    return build([&](SpriteWithHue* s) { return s->initWithTexture(texture, rect, rotated); });
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return build([&](SpriteWithHue* s) { return s->initWithSpriteFrame(frame); });
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrameName(const std::string& name) {
    SpriteWithHue* sprite =
        createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name));
    if (sprite) sprite->fileName_ = name;
    return sprite;
}

bool SpriteWithHue::initWithTexture(Texture2D* texture) {
    // A null texture gets an empty rectangle here and is turned down by the three-argument
    // overload, where both shorter ones end up.
    const Rect rect =
        texture ? Rect{0, 0, texture->getContentSize().width, texture->getContentSize().height}
                : Rect{};
    return initWithTexture(texture, rect);
}

bool SpriteWithHue::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool SpriteWithHue::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The engine's sprite accepts a missing image as an empty sprite; this one does not, so its
    // callers learn that the picture is not there.
    if (!texture || !Sprite::initWithTexture(texture, rect, rotated)) return false;
    // The hue is reset before initShader, which ends by building the matrix from it.
    setupDefaultSettings();
    initShader();
    return true;
}

bool SpriteWithHue::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    const bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return ok;
}

void SpriteWithHue::setupDefaultSettings() {
    hue_ = 0;
}

void SpriteWithHue::initShader() {
    GLProgramCache& cache = GLProgramCache::instance();
    // The program is compiled for the first sprite and found by name for the later ones, which
    // then share that first shaderBody(). The program state below is made per sprite, so each
    // keeps its own hue and opacity.
    GLProgram* program = cache.getProgram(kProgramName);
    if (!program) {
        program = GLProgram::createWithSource(shader::kSpriteVertex, shaderBody());
        cache.addProgram(program, kProgramName);
    }
    ProgramState* state = ProgramState::create(program);
    setProgramState(state);
    // Read at every draw, so it is registered once and follows matrix_.
    if (state)
        state->setUniformCallback("u_hue", [this](GLProgram* drawn, int location) {
            hueUniformCallback(drawn, location);
        });
    // Earlier colour updates returned without a program state, so this call gives the matrix and
    // u_alpha their first real values.
    updateColor();
}

const char* SpriteWithHue::shaderBody() const {
    return colorRotationShaderBody();
}

// --- Colour -----------------------------------------------------------------------------------

void SpriteWithHue::setHue(float angle) {
    hue_ = angle;
    // Only the matrix depends on the hue, so u_alpha can stay as it is; the next draw picks up the
    // new matrix through the callback.
    updateColorMatrix();
}

float SpriteWithHue::getAlpha() const {
    return float(getDisplayedOpacity() / 255.0);
}

void SpriteWithHue::updateAlpha() {
    if (ProgramState* state = getProgramState()) state->setUniformFloat("u_alpha", getAlpha());
}

void SpriteWithHue::updateColorMatrix() {
    hueMatrix(matrix_, hue_);
    // The shader multiplies only the texel's alpha by u_alpha, so the matching factor for rgb has
    // to be in the matrix. At opacity 51 both are scaled by 0.2.
    premultiplyAlpha(matrix_, getAlpha());
}

void SpriteWithHue::hueUniformCallback(GLProgram* program, int location) {
    program->setUniformMat3(location, &matrix_[0][0], 1);
}

void SpriteWithHue::updateColor() {
    Sprite::updateColor();
    // Node initialisation reports its first colour before the program state exists.
    if (!getProgramState()) return;
    // A change of opacity affects both uniforms, so the matrix and u_alpha are refreshed together;
    // updating one alone would fade colour and alpha by different amounts.
    updateColorMatrix();
    updateAlpha();
}
