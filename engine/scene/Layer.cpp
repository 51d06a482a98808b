/*
 * Takes the design size of the current NodeServices as its content size.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/NodeServices.h"

namespace engine {

Layer* Layer::create() { return initAndAutorelease(new (std::nothrow) Layer()); }

bool Layer::init() {
    setContentSize(NodeServices::current().designSize());
    return true;
}

}  // namespace engine
