// The "something changed since the last drawn frame" flag: set by every visual
// change of a node, taken by the frame loop, which draws only when it was set.
#pragma once

namespace engine {

void markFrameDirty();
// Returns whether the flag was set, and clears it.
bool takeFrameDirty();
bool isFrameDirty();

}  // namespace engine
