/*
 * Turns pairs of GLSL sources into linked GL programs, built lazily and once per context.
 * createWithSource stores the sources and tries a first build; use and getUniformLocation go
 * through prepare, which rebuilds when the current context's id differs from the one the name was
 * made in. The uniform setters write to whichever program is in use, so use comes before them. The
 * cache keeps programs by name and holds a reference to each.
 */
#include "platform/render/GLProgram.hpp"

#include <GLES2/gl2.h>

#include <vector>

#include "platform/core/Log.hpp"
#include "platform/render/GLContext.hpp"

namespace lumi {

namespace shader {

const char* const kSpriteVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_fragmentColor = a_color;
}
)";

// Both factors are premultiplied, so their product is too: texel (0.5, 0, 0, 0.5) under a
// half-opaque white tint (0.5, 0.5, 0.5, 0.5) gives (0.25, 0, 0, 0.25).
const char* const kSpriteFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor;
}
)";

const char* const kColorFragment = R"(
precision mediump float;
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

}  // namespace shader

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "no details";
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram* GLProgram::createWithSource(const std::string& vertexSource,
                                       const std::string& fragmentSource) {
    auto* program = new GLProgram();
    program->vertexSource_ = vertexSource;
    program->fragmentSource_ = fragmentSource;
    program->prepare();
    program->autorelease();
    return program;
}

GLProgram::~GLProgram() {
    // The same number may name another program in another context, so the name is deleted only
    // while its own context is current.
    if (name_ && contextId_ == GLContext::currentId()) glDeleteProgram(name_);
}

bool GLProgram::prepare() {
    // A failure sticks, even across contexts, so broken source is compiled and logged once instead
    // of at every draw.
    if (failed_) return false;
    uint64_t context = GLContext::currentId();
    // Having no context is not a failure: failed_ stays false and a later call can still build.
    if (context == 0) return false;
    if (name_ && contextId_ == context) return true;

    // A name from another context is not ours to delete here; it dies with that context.
    name_ = 0;
    // A newly linked program may place its uniforms elsewhere and starts with them at zero, so
    // neither the locations nor the projection record carry over.
    uniformLocations_.clear();
    projectionSerial_ = 0;
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_, error);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource_, error) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute slots take effect at link time, so they are bound before it; sharing slots 0
        // to 2 lets one vertex layout serve different programs.
        glBindAttribLocation(program, shader::kPositionLocation, shader::kPosition);
        glBindAttribLocation(program, shader::kTexCoordLocation, shader::kTexCoord);
        glBindAttribLocation(program, shader::kColorLocation, shader::kColor);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            error = "link: " + infoLog(program, true);
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program) {
        failed_ = true;
        log("shader", "program refused, " + error);
        return false;
    }
    name_ = program;
    contextId_ = context;

    // glUniform1i writes to the program in use, so this one is bound briefly and the caller's put
    // back. Without a u_texture the location is -1, which GL ignores.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, shader::kTexture), 0);
    glUseProgram(static_cast<GLuint>(previous));
    return true;
}

bool GLProgram::use() {
    if (!prepare()) return false;
    glUseProgram(name_);
    return true;
}

int GLProgram::getUniformLocation(const std::string& name) {
    // Runs before the lookup because a rebuild empties the map; -1 results are remembered too.
    if (!prepare()) return -1;
    auto it = uniformLocations_.find(name);
    if (it == uniformLocations_.end())
        it = uniformLocations_.emplace(name, glGetUniformLocation(name_, name.c_str())).first;
    return it->second;
}

void GLProgram::setUniformFloat(int location, float value) {
    if (location >= 0) glUniform1f(location, value);
}

void GLProgram::setUniformMat3(int location, const float* values, int count) {
    if (location >= 0) glUniformMatrix3fv(location, count, GL_FALSE, values);
}

void GLProgram::setUniformMat4(int location, const float* values, int count) {
    if (location >= 0) glUniformMatrix4fv(location, count, GL_FALSE, values);
}

GLProgramCache& GLProgramCache::instance() {
    // Never deleted, so the cache releases no program during static destruction at exit.
    static GLProgramCache* cache = new GLProgramCache();
    return *cache;
}

void GLProgramCache::addProgram(GLProgram* program, const std::string& name) {
    if (program) programs_[name] = RefPtr<GLProgram>(program);
}

GLProgram* GLProgramCache::getProgram(const std::string& name) const {
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : it->second.get();
}

}  // namespace lumi
