#include "app/DesignResolution.h"

std::optional<engine::Size> designResolutionForFrame(const engine::Size& frame) {
    const float ratio = frame.height / frame.width;
    // Tested in this order; a NaN ratio fails all three.
    if (ratio >= 1.6f) return engine::Size(640, 1136);
    if (ratio >= 1.5f && ratio < 1.6f) return engine::Size(640, 960);
    if (ratio < 1.5f) return engine::Size(768, 1024);
    return std::nullopt;
}
