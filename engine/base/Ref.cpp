/*
 * Drops a reference at once or through the pool; at zero the object deletes itself through its
 * virtual destructor.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

void Ref::release() {
    assert(_referenceCount > 0 && "releasing a freed object");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace engine
