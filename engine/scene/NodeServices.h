// What nodes use of the engine that runs them: the action manager that steps
// their actions, the scheduler that fires their timers, and the design size a
// new scene or layer takes. The engine object provides them and installs
// itself while it lives; nodes made with no engine (a reader fuzzed alone)
// get services that nothing steps. Rendering thread only.
#pragma once

#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class Scheduler;

class NodeServices {
  public:
    virtual ActionManager& actionManager() = 0;
    virtual Scheduler& scheduler() = 0;
    // The design resolution in design points (zero before there is a view).
    virtual Size designSize() const = 0;

    static NodeServices& current();

  protected:
    NodeServices() = default;
    ~NodeServices() = default;
    // `services` serves every node from now on; null goes back to the idle ones.
    static void install(NodeServices* services);
};

}  // namespace engine
