// The root of what is drawn: the engine runs one scene at a time and owns it
// while it runs. Its content size is the window size in design points.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

}  // namespace engine
