#pragma once

#include "platform/core/RefCounted.hpp"

namespace lumi {

// Per-node uniform values of a shader program; the renderer fills in the details.
class ProgramState : public RefCounted {
protected:
    ProgramState() = default;
};

}  // namespace lumi
