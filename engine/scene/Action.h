// Actions change a node over time. The engine's ActionManager steps every
// running action once per frame, before timers. An action runs on one target
// at a time and retains it while it runs. Factories return autoreleased
// actions; running one retains it until it ends or is stopped.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Begins on a target (resets the action's own progress).
    virtual void startWithTarget(Node* target);
    // Ends: called once, when the action finishes or is removed.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt) = 0;
    // Normalised progress 0..1.
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return _target; }
    // The node that runs the action (differs from the target inside composites).
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* node) { _originalTarget = node; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

  protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;

  private:
    int _tag = kInvalidTag;
};

// An action with a duration (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    // A fresh copy that has not started (composites copy their parts).
    virtual FiniteTimeAction* clone() const = 0;
    // The reverse action where one exists, else null.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

  protected:
    float _duration = 0;
};

// Stepped once per frame with the frame time; the first step counts as
// elapsed 0, later steps add dt; update() sees min(1, elapsed / duration).
// Custom actions derive from it and override startWithTarget, update and stop.
class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return _elapsed; }
    // Sets the elapsed time and updates to it (composites drive their parts with it).
    void advanceTo(double elapsed);
    // Updates to this share of the duration as given, below 0 or above 1 too:
    // what an easing whose curve overshoots hands the action it wraps.
    void advanceToProgress(float progress);
    // Custom actions are not copied by default.
    FiniteTimeAction* clone() const override { return nullptr; }

  protected:
    // The time composites drive their parts to in update(t): the precise elapsed
    // time (every update follows an advanceTo), not t × duration rounded in float.
    double compositeTime(float t) const { return t >= 1 ? _duration : _elapsed; }
    // Double: a float sum of 1/60 s frames falls short of 0.8 s after 48 frames and of 1 s after 60.
    double _elapsed = 0;
    bool _firstTick = true;
};

// Acts once, on its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    bool init() { return true; }
    void step(float dt) override;
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;

  protected:
    bool _done = false;
};

}  // namespace engine
