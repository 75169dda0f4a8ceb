#pragma once

#include "platform/core/Node.hpp"

namespace lumi {

// The root of a running tree: the design size, positioned by its lower-left corner, scaled and
// turned about its centre.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }

  protected:
    Scene() = default;
};

}  // namespace lumi
