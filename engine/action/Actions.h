// The stock actions. "To" actions overwrite a value; "By" actions add to the
// value the target had when the action started. A move-by adds its delta to
// wherever the node is on each step, so moves made meanwhile (another move-by
// on the same node, a set position) add to it rather than being undone.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Action.h"

namespace engine {

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;

  protected:
    Vec2 _start, _end;
};

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

  protected:
    Vec2 _start, _delta;
    Vec2 _lastSet;  // where this action last put the target
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;

  protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Multiplies the start scale by the factors; reverse divides.
class ScaleBy : public ActionInterval {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

  protected:
    float _startX = 1, _startY = 1, _byX = 1, _byY = 1;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;

  protected:
    uint8_t _from = 255, _to = 255;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);  // to 255
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);  // to 0
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
};

// Toggles visibility `blinks` times over the duration; restores the original visibility on stop.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override;

  protected:
    int _blinks = 1;
    bool _originalVisible = true;
};

// The parts of a composite action, retained while it lives.
class CompositeAction : public ActionInterval {
  public:
  protected:
    void setParts(const std::vector<FiniteTimeAction*>& actions);
    // Fresh copies of every part; empty when one of them cannot be copied.
    std::vector<FiniteTimeAction*> cloneParts() const;

    std::vector<RefPtr<FiniteTimeAction>> _actions;
};

// One action after the other; finishing one starts the next in the same
// frame with the time left over, so a call at the end runs in the frame the
// action before it ends.
class Sequence : public CompositeAction {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

  protected:
    size_t _current = 0;
    bool _started = false;
};

// All at once; lasts as long as the longest.
class Spawn : public CompositeAction {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override;
};

// Restarts its inner action whenever it ends (carrying the time left over); never done.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner.get(); }

  protected:
    RefPtr<ActionInterval> _inner;
};

// Steps its inner action at most `stepsPerSecond` times a second, each time
// with the time gathered since the last step (its first step at once): a slow
// fade that needs no more changes a second than that redraws no more often.
class Paced : public Action {
  public:
    static Paced* create(Action* action, float stepsPerSecond);
    bool init(Action* action, float stepsPerSecond);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return _inner->isDone(); }

  protected:
    RefPtr<Action> _inner;
    double _interval = 0;
    double _gathered = 0;
    bool _first = true;
};

// Repeats its inner action `times` times.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;
    FiniteTimeAction* clone() const override;

  protected:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1, _done = 0;
};

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(const std::function<void()>& function);
    void update(float t) override;
    FiniteTimeAction* clone() const override;

  protected:
    std::function<void()> _function;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
    FiniteTimeAction* clone() const override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
    FiniteTimeAction* clone() const override;
};

// Removes the target from its parent with clean-up.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create();
    void update(float t) override;
    FiniteTimeAction* clone() const override;
};

// Plays an inner interval action along a curve of time: the inner action
// sees curve(t) for this action's own t, also where the curve leaves 0..1
// (the inner action goes on past its ends), the ends staying exactly 0 and 1.
class EaseAction : public ActionInterval {
  public:
    using Curve = float (*)(float t);
    static EaseAction* create(ActionInterval* action, Curve curve);
    bool init(ActionInterval* action, Curve curve);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;

  protected:
    RefPtr<ActionInterval> _inner;
    Curve _curve = nullptr;
};

// The curves the game eases along, by name.
struct EaseSineInOut {
    static EaseAction* create(ActionInterval* action);
};
struct EaseSineOut {
    static EaseAction* create(ActionInterval* action);
};
struct EaseBackOut {
    static EaseAction* create(ActionInterval* action);
};

}  // namespace engine
