// Intrusive reference counting shared by every engine object.
// A new object has one reference. Factories hand that reference to the
// autorelease pool, which drops it at the end of the frame: an object no
// parent or holder retained by then is freed. Plain pointers never own.
#pragma once

#include <cassert>
#include <new>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() {
        assert(_referenceCount > 0 && "retaining a freed object");
        ++_referenceCount;
    }
    // Frees the object when the last reference goes.
    void release();
    // Hands one reference to the autorelease pool; returns this.
    Ref* autorelease();
    int getReferenceCount() const { return _referenceCount; }

  protected:
    Ref() = default;

  private:
    int _referenceCount = 1;
};

// Runs a freshly made object's init (any arguments) and autoreleases it;
// returns null (and frees it) when init fails. Factories call it as
// initAndAutorelease(new (std::nothrow) T(), ...), inside the class, or with
// a set-up of another name: initAndAutorelease(new T(), &T::initWithFile, file).
template <typename T, typename... Args>
T* initAndAutorelease(T* object, Args&&... args) {
    if (object && object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    if (object) object->release();  // its one reference: frees it, whatever access its destructor has
    return nullptr;
}

template <typename T, typename Base, typename... Params, typename... Args>
T* initAndAutorelease(T* object, bool (Base::*init)(Params...), Args&&... args) {
    if (object && (object->*init)(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    if (object) object->release();  // its one reference: frees it, whatever access its destructor has
    return nullptr;
}

}  // namespace engine
