// The device's frame (pixels) and the design resolution shown in it with the
// show-all policy: one uniform scale, the whole design area visible, bars
// where the aspects differ.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { ShowAll };

class View {
  public:
    View(const std::string& title, const Size& frameSize);

    const std::string& getTitle() const { return _title; }
    const Size& getFrameSize() const { return _frameSize; }
    void setFrameSize(const Size& size);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (the frame size until one is set).
    const Size& getDesignResolutionSize() const { return _designSize; }
    // Frame pixels per design point.
    float getScale() const { return _scale; }
    // Where the design area lies in the frame, in frame pixels (top-left origin, y down).
    Rect getViewportInPixels() const;
    // Design points of the window -> frame pixels (y flipped, bars offset).
    AffineTransform designToPixels() const;
    // Frame pixel (top-left origin, y down) -> design point (bottom-left, y up);
    // false when the pixel lies in a letterbox bar.
    bool frameToDesign(const Vec2& pixel, Vec2& designPoint) const;

  private:
    void updateScale();

    std::string _title;
    Size _frameSize;
    Size _designSize;
    float _scale = 1;
};

}  // namespace engine
