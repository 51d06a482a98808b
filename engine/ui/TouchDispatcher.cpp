#include "engine/ui/TouchDispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// Collects the touchable widgets under the point in draw order (the renderer's
// walk: negative z-orders before the parent, the rest after it), skipping
// hidden subtrees and what a clipping ancestor cuts away.
void collect(Node* node, const Vec2& point, bool clippedAway, std::vector<RefPtr<Widget>>& out) {
    if (!node->isVisible()) return;
    std::vector<Node*> children = node->sortedChildren();
    const bool childrenClipped =
        clippedAway || (node->clipsChildren() && !node->getWorldBoundingBox().containsPoint(point));
    auto it = children.begin();
    for (; it != children.end() && (*it)->getZOrder() < 0; ++it) collect(*it, point, childrenClipped, out);
    if (!clippedAway) {
        if (auto* widget = dynamic_cast<Widget*>(node)) {
            if (widget->isTouchEnabled() && widget->hitTest(point)) out.push_back(widget);
        }
    }
    for (; it != children.end(); ++it) collect(*it, point, childrenClipped, out);
}

// True while the node still hangs in the scene: an earlier handler may have taken it out.
bool isUnder(const Node* scene, const Node* node) {
    while (node && node != scene) node = node->getParent();
    return node == scene;
}

}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() {
    for (Widget* widget : _holders) widget->_touchHolder = nullptr;
}

void TouchDispatcher::touchBegan(Node* scene, const Vec2& point) {
    if (_touching) touchCancelled(point);  // one touch at a time
    assert(_holders.empty() && "widgets hold a touch that has ended");
    if (!scene) return;
    // Held for the walk: a handler may remove (and so free) one asked after it.
    std::vector<RefPtr<Widget>> candidates;
    collect(scene, point, false, candidates);
    _touching = true;
    // Asked from the one drawn last; a swallowing widget ends the search.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        Widget* widget = *it;
        // A widget an earlier handler has removed from the scene no longer takes touches.
        if (!isUnder(scene, widget)) continue;
        _holders.push_back(widget);
        widget->_touchHolder = this;
        const bool swallows = widget->isSwallowTouches();
        widget->dispatchTouch(TouchEventType::Began, point);
        if (swallows) break;
    }
}

void TouchDispatcher::touchMoved(const Vec2& point) {
    if (!_touching) return;
    // Those a handler lets go of during the walk get no more events.
    const std::vector<Widget*> holders(_holders.begin(), _holders.end());
    for (Widget* widget : holders) {
        if (std::find(_holders.begin(), _holders.end(), widget) == _holders.end()) continue;
        widget->dispatchTouch(TouchEventType::Moved, point);
    }
}

void TouchDispatcher::touchEnded(const Vec2& point) { finish(point, false); }

void TouchDispatcher::touchCancelled(const Vec2& point) { finish(point, true); }

void TouchDispatcher::finish(const Vec2& point, bool cancelled) {
    if (!_touching) return;
    _touching = false;
    // Kept to the end of the walk, so a handler may remove any of them.
    std::vector<RefPtr<Widget>> holders;
    holders.swap(_holders);
    for (Widget* widget : holders) widget->_touchHolder = nullptr;
    for (Widget* widget : holders) {
        // Ended only when the point lies on the widget as it stands now.
        const bool onWidget =
            !cancelled && widget->isVisibleOnScreen() && widget->getParent() && widget->hitTest(point);
        widget->dispatchTouch(onWidget ? TouchEventType::Ended : TouchEventType::Canceled, point);
    }
}

bool TouchDispatcher::holds(const Widget* widget) const {
    return _touching && std::any_of(_holders.begin(), _holders.end(), [widget](const RefPtr<Widget>& holder) {
               return holder.get() == widget;
           });
}

void TouchDispatcher::dropWidget(Widget* widget) {
    auto it = std::find(_holders.begin(), _holders.end(), widget);
    if (it == _holders.end()) return;
    (*it)->_touchHolder = nullptr;
    _holders.erase(it);
}

}  // namespace engine
