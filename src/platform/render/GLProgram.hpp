#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/RefCounted.hpp"

namespace lumi {

// The vertex interface every program is drawn with (GLSL ES 1.00). Quads arrive with their
// vertices already in scene (design) space, so the vertex stage only applies the projection:
//
//   attribute vec4 a_position;     // x, y in design points (z = 0, w = 1)
//   attribute vec2 a_texCoord;     // v = 0 at the image's top row
//   attribute vec4 a_color;        // tint and opacity, premultiplied: (r*a, g*a, b*a, a)
//   uniform   mat4 u_MVPMatrix;    // design points to clip space
//   varying   vec2 v_texCoord;
//   varying   vec4 v_fragmentColor;
//
// A fragment shader written for it may use:
//
//   varying vec2 v_texCoord;
//   varying vec4 v_fragmentColor;
//   uniform sampler2D u_texture;   // texture unit 0, premultiplied alpha
//
// and must write premultiplied colour: blending is ONE, ONE_MINUS_SRC_ALPHA. Under GLSL ES the
// fragment stage has no default float precision; start it with `precision mediump float;`.
namespace shader {
inline constexpr const char* kPosition = "a_position";
inline constexpr const char* kTexCoord = "a_texCoord";
inline constexpr const char* kColor = "a_color";
inline constexpr const char* kMVPMatrix = "u_MVPMatrix";
inline constexpr const char* kTexture = "u_texture";

inline constexpr int kPositionLocation = 0;
inline constexpr int kTexCoordLocation = 1;
inline constexpr int kColorLocation = 2;

extern const char* const kSpriteVertex;
// Texel times vertex colour.
extern const char* const kSpriteFragment;
// Vertex colour only (colour layers, fades).
extern const char* const kColorFragment;

// Cache names of the engine's own programs.
inline constexpr const char* kSpriteProgramName = "lumi.sprite";
inline constexpr const char* kColorProgramName = "lumi.color";
}  // namespace shader

// A linked vertex + fragment program. Creation only stores the source, so programs can be made
// before any GL context exists (scene setup in tests); the program compiles when first used in
// a context and again in each new context. A program that fails to compile or link is logged
// once (tag "shader") and draws nothing.
class GLProgram : public RefCounted {
  public:
    static GLProgram* createWithSource(const std::string& vertexSource,
                                       const std::string& fragmentSource);

    // Compiles and links in the current context if not done yet; false without a context or
    // when the source is broken.
    bool prepare();
    // prepare() and glUseProgram.
    bool use();
    // -1 for a name the program does not have (or optimised away). The program must be prepared.
    int getUniformLocation(const std::string& name);
    uint32_t getName() const { return name_; }
    bool hasFailed() const { return failed_; }

    // Uploads to a uniform of this program, which must be in use. -1 is ignored.
    void setUniformFloat(int location, float value);
    // Column-major, as GL reads it (no transposition).
    void setUniformMat3(int location, const float* values, int count = 1);
    void setUniformMat4(int location, const float* values, int count = 1);

    // The renderer's record of the projection last uploaded into this program.
    uint64_t getProjectionSerial() const { return projectionSerial_; }
    void setProjectionSerial(uint64_t serial) { projectionSerial_ = serial; }

  protected:
    GLProgram() = default;
    ~GLProgram() override;

  private:
    std::string vertexSource_;
    std::string fragmentSource_;
    uint32_t name_ = 0;
    uint64_t contextId_ = 0;
    bool failed_ = false;
    uint64_t projectionSerial_ = 0;
    std::unordered_map<std::string, int> uniformLocations_;
};

// Programs by name, for the life of the process.
class GLProgramCache {
  public:
    static GLProgramCache& instance();

    // Replaces a program of the same name.
    void addProgram(GLProgram* program, const std::string& name);
    // Null when there is none.
    GLProgram* getProgram(const std::string& name) const;
    void removeAllPrograms() { programs_.clear(); }

  private:
    GLProgramCache() = default;
    std::map<std::string, RefPtr<GLProgram>> programs_;
};

}  // namespace lumi
