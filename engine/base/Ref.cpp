#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace engine {

void Ref::release() {
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace engine
