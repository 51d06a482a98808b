#include "engine/scene/Scene.h"

#include "engine/core/Engine.h"

namespace engine {

Scene* Scene::create() { return initAndAutorelease(new (std::nothrow) Scene()); }

bool Scene::init() {
    setContentSize(Engine::getInstance().getWinSize());
    return true;
}

}  // namespace engine
