#include "engine/scene/FrameDirty.h"

namespace engine {

namespace {
// Starts set, so the first frame is always drawn.
bool frameDirty = true;
}  // namespace

void markFrameDirty() { frameDirty = true; }

bool takeFrameDirty() {
    bool was = frameDirty;
    frameDirty = false;
    return was;
}

bool isFrameDirty() { return frameDirty; }

}  // namespace engine
