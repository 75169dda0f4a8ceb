/*
 * Keeps a list of named uniform values beside a program and uploads them on each apply. The
 * setters all end in set, which holds one entry per name; apply asks the program for each location
 * anew, so values survive the program being rebuilt in another context. The program must be in use
 * first, because the uploads go to whichever program GL has bound.
 */
#include "platform/render/ProgramState.hpp"

#include <algorithm>

#include "platform/render/GLProgram.hpp"

namespace lumi {

ProgramState* ProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new ProgramState();
    state->program_ = RefPtr<GLProgram>(program);
    state->autorelease();
    return state;
}

void ProgramState::set(const std::string& name, Value value) {
    auto it = std::find_if(uniforms_.begin(), uniforms_.end(),
                           [&](const Uniform& u) { return u.name == name; });
    // Replacing in place keeps the order of first registration, which is the upload order.
    if (it != uniforms_.end())
        it->value = std::move(value);
    else
        uniforms_.push_back({name, std::move(value)});
}

void ProgramState::setUniformFloat(const std::string& name, float value) {
    set(name, value);
}

void ProgramState::setUniformMat3(const std::string& name, const float* values) {
    // Copied, so the caller's array need not outlive the call.
    std::array<float, 9> m;
    std::copy(values, values + 9, m.begin());
    set(name, m);
}

void ProgramState::setUniformMat4(const std::string& name, const float* values) {
    std::array<float, 16> m;
    std::copy(values, values + 16, m.begin());
    set(name, m);
}

void ProgramState::setUniformCallback(const std::string& name, UniformCallback callback) {
    set(name, std::move(callback));
}

void ProgramState::apply() {
    GLProgram* program = program_.get();
    // By index, on a copy of each callback: a callback may register uniforms, its own included.
    for (size_t i = 0; i < uniforms_.size(); ++i) {
        // The size is read again on each turn, so a uniform added by a callback is uploaded in
        // this same pass.
        int location = program->getUniformLocation(uniforms_[i].name);
        std::visit(
            [&](auto v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    program->setUniformFloat(location, v);
                } else if constexpr (std::is_same_v<T, std::array<float, 9>>) {
                    program->setUniformMat3(location, v.data());
                } else if constexpr (std::is_same_v<T, std::array<float, 16>>) {
                    program->setUniformMat4(location, v.data());
                } else if (v) {
                    // An empty callback is skipped by the test above, as calling one would throw.
                    v(program, location);
                }
            },
            uniforms_[i].value);
    }
}

}  // namespace lumi
