#include "engine/core/View.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {

View::View(const std::string& title, const Size& frameSize)
    : _title(title), _frameSize(frameSize), _designSize(frameSize) {
    updateScale();
}

void View::setFrameSize(const Size& size) {
    _frameSize = size;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) return;
    _designSize = Size(width, height);
    updateScale();
}

void View::updateScale() {
    if (_designSize.width <= 0 || _designSize.height <= 0) {
        _scale = 1;
        return;
    }
    // Show-all: the whole design area fits, one scale for both axes.
    _scale = std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
    // Pictures loaded from now on are decoded in the variant this view draws.
    TextureCache::getInstance().setDensity(pictureDensityFor(_scale));
}

Rect View::getViewportInPixels() const {
    const float w = _designSize.width * _scale;
    const float h = _designSize.height * _scale;
    return Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

AffineTransform View::designToPixels() const {
    // Pixel y grows downwards: the design area's top edge is the viewport's top row.
    const Rect viewport = getViewportInPixels();
    return {_scale, 0, 0, -_scale, viewport.origin.x, viewport.origin.y + viewport.size.height};
}

bool View::frameToDesign(const Vec2& pixel, Vec2& designPoint) const {
    const Rect viewport = getViewportInPixels();
    if (!viewport.containsPoint(pixel) || _scale <= 0) return false;
    designPoint.x = (pixel.x - viewport.getMinX()) / _scale;
    designPoint.y = (viewport.getMaxY() - pixel.y) / _scale;
    return true;
}

}  // namespace engine
