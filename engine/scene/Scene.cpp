/*
 * Copies the design size once, at init; nothing here follows a later change.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/NodeServices.h"

namespace engine {

Scene* Scene::create() { return initAndAutorelease(new (std::nothrow) Scene()); }

bool Scene::init() {
    setContentSize(NodeServices::current().designSize());
    return true;
}

}  // namespace engine
