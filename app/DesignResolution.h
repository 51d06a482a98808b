// The choice of the design resolution from the device's frame: the portrait
// table is laid out for one of three sizes, picked by the frame's aspect
// ratio (height / width in single precision) and shown with show-all.
#pragma once

#include <optional>

#include "engine/base/Types.h"

// 640 x 1136 for r >= 1.6, 640 x 960 for 1.5 <= r < 1.6, 768 x 1024 for
// r < 1.5; nothing when the ratio fits none of them (not a number).
std::optional<engine::Size> designResolutionForFrame(const engine::Size& frame);
