#pragma once

#include <array>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/RefCounted.hpp"

namespace lumi {

class GLProgram;

// A node's own program and uniform values. Values and callbacks are kept by uniform name (a new
// registration under a name replaces the old one) and go to the program each time the node is
// drawn, so a node with its own state is always a draw call of its own.
class ProgramState : public RefCounted {
  public:
    // Null for a null program. The state keeps the program alive.
    static ProgramState* create(GLProgram* program);

    GLProgram* getProgram() const { return program_.get(); }

    void setUniformFloat(const std::string& name, float value);
    // 9 or 16 floats, column-major as GL reads them (uploaded without transposition).
    void setUniformMat3(const std::string& name, const float* values);
    void setUniformMat4(const std::string& name, const float* values);
    // Called at every draw of the node with the program in use and the uniform's location (-1
    // when the program has no such uniform); upload with GLProgram::setUniform*.
    using UniformCallback = std::function<void(GLProgram* program, int location)>;
    void setUniformCallback(const std::string& name, UniformCallback callback);

    // Uploads every uniform; the program must be in use.
    void apply();

  protected:
    ProgramState() = default;

  private:
    using Value = std::variant<float, std::array<float, 9>, std::array<float, 16>, UniformCallback>;
    struct Uniform {
        std::string name;
        Value value;
    };
    void set(const std::string& name, Value value);

    RefPtr<GLProgram> program_;
    std::vector<Uniform> uniforms_;
};

}  // namespace lumi
