// A node that can receive touches. The touch dispatcher (ui/TouchDispatcher)
// decides who gets a touch; a widget only says whether a point hits it and
// reports the phases to its listener. Default anchor (0.5, 0.5).
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

enum class TouchEventType { Began, Moved, Ended, Canceled };

class TouchDispatcher;

class Widget : public Node {
  public:
    using TouchListener = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;

    // Disabling drops the touch this widget holds (it gets no end).
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // A swallowing widget (the default) stops the search for further candidates.
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    void addTouchEventListener(const TouchListener& listener) { _listener = listener; }

    // The world point (design points) hits the content rectangle, edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // Called by the touch dispatcher only: records the point, then tells the listener.
    void dispatchTouch(TouchEventType type, const Vec2& worldPoint);

    const char* typeName() const override { return "Widget"; }
    bool takesTouches() const override { return _touchEnabled; }
    void cleanup() override;

  protected:
    Widget();

  private:
    friend class TouchDispatcher;  // sets _touchHolder while the widget holds its touch
    // Lets go of the touch this widget holds, if any.
    void dropTouch();

    TouchDispatcher* _touchHolder = nullptr;  // the dispatcher whose touch this widget holds
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    TouchListener _listener;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
};

}  // namespace engine
