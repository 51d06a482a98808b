// Delivers the one touch at a time to the widgets of the running scene.
// Began: candidates are the touch-enabled widgets that are visible with all
// their ancestors, hit by the point and not clipped away by a clipping
// ancestor; they are asked in reverse draw order, each receives Began, and a
// swallowing one stops the search. Every widget that received Began gets the
// touch's Moved events and its end: Ended when the end point lies on the
// widget as it stands then, otherwise Canceled. Points are design points.
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace engine {

class Node;
class Widget;

class TouchDispatcher {
  public:
    // Out of line, where a Widget is complete.
    TouchDispatcher();
    ~TouchDispatcher();
    void touchBegan(Node* scene, const Vec2& point);
    void touchMoved(const Vec2& point);
    void touchEnded(const Vec2& point);
    // The system took the touch away: every holder gets Canceled.
    void touchCancelled(const Vec2& point);
    bool isTouching() const { return _touching; }
    // True while the touch in progress is held by this widget (it received Began).
    bool holds(const Widget* widget) const;
    // The widget gets no more events of this touch (its touch was disabled or it left the scene).
    void dropWidget(Widget* widget);

  private:
    void finish(const Vec2& point, bool cancelled);

    std::vector<RefPtr<Widget>> _holders;  // kept while they hold the touch
    bool _touching = false;
};

}  // namespace engine
