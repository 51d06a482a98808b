#include "engine/ui/Widget.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/TouchDispatcher.h"

namespace engine {

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget* Widget::create() { return initAndAutorelease(new (std::nothrow) Widget()); }

bool Widget::init() { return true; }

void Widget::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    // A widget that stops taking touches lets go of the one it holds.
    if (!enabled) dropTouch();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    // A little slack against float error on the far edges, which count as inside.
    constexpr float epsilon = 1e-3f;
    return local.x >= -epsilon && local.y >= -epsilon && local.x <= size.width + epsilon &&
           local.y <= size.height + epsilon;
}

void Widget::dispatchTouch(TouchEventType type, const Vec2& worldPoint) {
    switch (type) {
        case TouchEventType::Began:
            _touchBeganPosition = worldPoint;
            _touchMovePosition = worldPoint;
            break;
        case TouchEventType::Moved:
            _touchMovePosition = worldPoint;
            break;
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            _touchEndPosition = worldPoint;
            break;
    }
    if (!_listener) return;
    // The listener may drop the last other reference (remove the widget): keep it alive for the call.
    RefPtr<Widget> keepAlive(this);
    TouchListener listener = _listener;
    listener(this, type);
}

void Widget::dropTouch() {
    if (_touchHolder) _touchHolder->dropWidget(this);
}

void Widget::cleanup() {
    dropTouch();
    Node::cleanup();
}

}  // namespace engine
