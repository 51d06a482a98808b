/*
 * Turns frame time into progress from 0 to 1. An interval's step() passes the new elapsed time to
 * advanceTo(), which stores it before calling update(); isDone() then compares it with the
 * duration. startWithTarget() rearms the first tick or the once-only flag, so an action can run
 * again.
 */
#include "engine/scene/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first step counts as elapsed 0: an action shows its start state in the frame it starts.
    advanceTo(_firstTick ? 0 : _elapsed + dt);
}

void ActionInterval::advanceTo(double elapsed) {
    _firstTick = false;
    _elapsed = elapsed;
    // A zero duration counts as complete, so the very first step calls update(1).
    const double t = _duration > 0 ? std::min(1.0, _elapsed / _duration) : 1.0;
    update(static_cast<float>(std::max(0.0, t)));
}

void ActionInterval::advanceToProgress(float progress) {
    _firstTick = false;
    _elapsed = double{progress} * _duration;
    update(progress);
}

// Never done before the first step, even at zero duration.
bool ActionInterval::isDone() const { return !_firstTick && _elapsed >= _duration; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    if (_done) return;
    _done = true;
    update(1);
}

}  // namespace engine
