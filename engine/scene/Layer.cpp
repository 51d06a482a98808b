#include "engine/scene/Layer.h"

#include "engine/core/Engine.h"

namespace engine {

Layer* Layer::create() { return initAndAutorelease(new (std::nothrow) Layer()); }

bool Layer::init() {
    setContentSize(Engine::getInstance().getWinSize());
    return true;
}

}  // namespace engine
