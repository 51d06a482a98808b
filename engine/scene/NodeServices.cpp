#include "engine/scene/NodeServices.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/Node.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {

// Served while no engine is installed: actions and timers are kept, never stepped.
class IdleServices final : public NodeServices {
  public:
    ActionManager& actionManager() override { return _actions; }
    Scheduler& scheduler() override { return _scheduler; }
    Size designSize() const override { return {}; }

  private:
    ActionManager _actions;
    Scheduler _scheduler;
};

NodeServices*& installed() {
    static NodeServices* services = nullptr;
    return services;
}

}  // namespace

NodeServices& NodeServices::current() {
    if (NodeServices* services = installed()) return *services;
    // Never destroyed, as the engine object is not: nodes released at exit still reach it.
    static IdleServices* idle = new IdleServices();
    return *idle;
}

void NodeServices::install(NodeServices* services) { installed() = services; }

}  // namespace engine
