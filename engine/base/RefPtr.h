// A pointer that holds one reference to a reference-counted object for as
// long as it points at it: the ownership is in the type, not in paired
// retain/release calls. Copies share the object, a move hands the reference
// over, and the object the pointer leaves is released only after the new one
// is retained, so replacing an object by itself is safe.
#pragma once

#include <utility>

namespace engine {

template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    // Retains the object (from a factory, say; the pool keeps its own reference).
    RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }
    ~RefPtr() {
        if (_object) _object->release();
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    // Reads as the plain pointer it holds: tests, comparisons, calls taking T*.
    operator T*() const { return _object; }

  private:
    T* _object = nullptr;
};

}  // namespace engine
