/*
 * Animates nodes over time: timed actions turn a progress value into a position, scale, opacity or
 * visibility, composites run other actions in order, together or repeatedly, and easings bend the
 * progress on its way to the action they wrap. An action reads its starting values from the node
 * in startWithTarget, not in create, so it must be started before it is driven and can be started
 * again. Composites and easings own their parts, convert their own progress into a part's time or
 * progress and pass start and stop on to them. The create functions return null when allocation or
 * init fails.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Composites hold their parts; a part that is not an interval action is instant.
void driveTo(FiniteTimeAction* action, double localTime) {
    // A part is given an absolute local time, not a frame delta, so a parent can drive it from any
    // progress value. The time is capped at the part's length: in a spawn of a 0.2 s move and a 1
    // s fade, the move still gets 0.2 when the spawn is at 0.5.
    if (auto* interval = dynamic_cast<ActionInterval*>(action)) {
        interval->advanceTo(std::min(localTime, double(interval->getDuration())));
    } else {
        // An instant has no length to advance through, so a zero step is enough to run it.
        action->step(0);
    }
}

// The exact end counts as done, so a part of zero length is finished as soon as it is driven at
// local time 0.
bool partDone(const FiniteTimeAction* action, double localTime) { return localTime >= action->getDuration(); }

}  // namespace

// --- MoveTo / MoveBy --------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = initAndAutorelease(new (std::nothrow) MoveTo(), &MoveTo::initWithDuration, duration);
    if (!action) return nullptr;
    action->_end = position;
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create, so that inside a sequence the move begins where the
    // previous part left the node.
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    // At the end exactly on the target: start + (end - start) can be a float step off.
    // Beyond the end (an overshooting easing) the line goes on.
    if (_target) _target->setPosition(t == 1 ? _end : _start + (_end - _start) * t);
}

FiniteTimeAction* MoveTo::clone() const { return MoveTo::create(_duration, _end); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = initAndAutorelease(new (std::nothrow) MoveBy(), &MoveBy::initWithDuration, duration);
    if (!action) return nullptr;
    action->_delta = delta;
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same place, so the first update finds no outside movement to add to the
    // start.
    _start = _lastSet = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since our last step moves our start with it;
    // alone, the node lands exactly on start + delta.
    _start += _target->getPosition() - _lastSet;
    // For example, with start 0 and delta 10, the step at t = 0.5 puts the node at 5. If something
    // else then moves it to 8, the next step shifts the start to 3, and at t = 1 the node lands on
    // 13: both movements are kept.
    _lastSet = _start + _delta * t;
    _target->setPosition(_lastSet);
}

FiniteTimeAction* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }
// The reverse is relative too: it undoes the delta from wherever the node stands when it starts,
// without returning to a remembered position.
FiniteTimeAction* MoveBy::reverse() const { return MoveBy::create(_duration, _delta * -1.0f); }

// --- ScaleTo / ScaleBy ------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = initAndAutorelease(new (std::nothrow) ScaleTo(), &ScaleTo::initWithDuration, duration);
    if (!action) return nullptr;
    action->_endX = scaleX;
    action->_endY = scaleY;
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t == 1)  // beyond 1 (an overshooting easing) the scale goes on
        _target->setScale(_endX, _endY);
    else
        _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

FiniteTimeAction* ScaleTo::clone() const { return ScaleTo::create(_duration, _endX, _endY); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = initAndAutorelease(new (std::nothrow) ScaleBy(), &ScaleBy::initWithDuration, duration);
    if (!action) return nullptr;
    action->_byX = scaleX;
    action->_byY = scaleY;
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!_target) return;
    // The factor applies to the scale at the start, not to the current one, which would compound
    // from step to step. From scale 2 with factor 1.5 the end is 3, and t = 0.5 gives 2.5.
    _target->setScale(_startX + (_startX * _byX - _startX) * t, _startY + (_startY * _byY - _startY) * t);
}

FiniteTimeAction* ScaleBy::clone() const { return ScaleBy::create(_duration, _byX, _byY); }
// Scaling multiplies, so the way back is the reciprocal: a factor of 2 is undone by 0.5, not by
// -2.
FiniteTimeAction* ScaleBy::reverse() const { return ScaleBy::create(_duration, 1.0f / _byX, 1.0f / _byY); }

// --- fades, delay, blink ----------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = initAndAutorelease(new (std::nothrow) FadeTo(), &FadeTo::initWithDuration, duration);
    if (!action) return nullptr;
    action->_to = opacity;
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    float value = _from + (static_cast<float>(_to) - _from) * t;
    // An overshooting easing can push t past 1, and a value outside 0..255 must not reach the cast
    // to uint8_t. From 0 to 255, t = 1.1 gives 280.5, which is clamped to 255; t = 0.5 gives
    // 127.5, which rounds to 128.
    _target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FiniteTimeAction* FadeTo::clone() const { return FadeTo::create(_duration, _to); }

FadeIn* FadeIn::create(float duration) {
    auto* action = initAndAutorelease(new (std::nothrow) FadeIn(), &FadeIn::initWithDuration, duration);
    if (!action) return nullptr;
    action->_to = 255;
    return action;
}

FiniteTimeAction* FadeIn::clone() const { return FadeIn::create(_duration); }
// The reverse runs to 0, not back to whatever opacity the node had before it faded in.
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* action = initAndAutorelease(new (std::nothrow) FadeOut(), &FadeOut::initWithDuration, duration);
    if (!action) return nullptr;
    action->_to = 0;
    return action;
}

FiniteTimeAction* FadeOut::clone() const { return FadeOut::create(_duration); }
FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(_duration); }

DelayTime* DelayTime::create(float duration) {
    auto* action = initAndAutorelease(new (std::nothrow) DelayTime(), &DelayTime::initWithDuration, duration);
    return action;
}

FiniteTimeAction* DelayTime::clone() const { return DelayTime::create(_duration); }
FiniteTimeAction* DelayTime::reverse() const { return DelayTime::create(_duration); }

Blink* Blink::create(float duration, int blinks) {
    auto* action = initAndAutorelease(new (std::nothrow) Blink(), &Blink::initWithDuration, duration);
    if (!action) return nullptr;
    // At least one blink, because update divides by this count.
    action->_blinks = std::max(1, blinks);
    return action;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

// The progress is split into one slice per blink, hidden in the first half and visible in the
// second. With 2 blinks a slice is 0.5: t = 0.1 hides the node, t = 0.3 shows it and t = 0.6 hides
// it again.
void Blink::update(float t) {
    if (!_target || isDone()) return;
    float slice = 1.0f / _blinks;
    float phase = std::fmod(t, slice);
    _target->setVisible(phase > slice / 2);
}

// Puts back the visibility found at the start, so a blink stopped in a hidden half does not leave
// the node invisible, and a node that was hidden before is hidden again.
void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

FiniteTimeAction* Blink::clone() const { return Blink::create(_duration, _blinks); }

// --- composites -------------------------------------------------------------

void CompositeAction::setParts(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        // Null entries are skipped, so a caller may leave an optional part out by passing null;
        // the rest keep their order.
        if (action) _actions.push_back(action);
    }
}

std::vector<FiniteTimeAction*> CompositeAction::cloneParts() const {
    std::vector<FiniteTimeAction*> copies;
    for (const RefPtr<FiniteTimeAction>& action : _actions) {
        FiniteTimeAction* copy = action->clone();
        // An empty list stands for failure. Since a composite without parts also gives an empty
        // list, the callers compare it with their own list before they return null.
        if (!copy) return {};
        copies.push_back(copy);
    }
    return copies;
}

// --- Sequence ---------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return initAndAutorelease(new (std::nothrow) Sequence(), actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    setParts(actions);
    float duration = 0;
    for (const RefPtr<FiniteTimeAction>& action : _actions) duration += action->getDuration();
    return initWithDuration(duration);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started here. update starts each one when its turn comes, so that it reads the
    // node's state as the part before it left it.
    _current = 0;
    _started = false;
}

// Drives the parts up to the sequence's time: every part whose end lies at or
// before it is finished (and stopped) in this same frame, and the next one
// starts with the time left over.
void Sequence::update(float t) {
    if (!_target) return;
    const double time = compositeTime(t);
    double partStart = 0;
    // The start of the current part is the summed length of the finished ones. Finished parts are
    // not revisited, even when an easing lets t fall again.
    for (size_t i = 0; i < _current; ++i) partStart += _actions[i]->getDuration();
    while (_current < _actions.size()) {
        FiniteTimeAction* part = _actions[_current];
        // The flag keeps a part that spans several frames from being restarted, which would make
        // it read its starting values anew.
        if (!_started) {
            part->startWithTarget(_target);
            _started = true;
        }
        // At the end each remaining part gets exactly its own length, so rounding in the summed
        // durations cannot leave the last one unfinished.
        const double local = (t >= 1.0f) ? part->getDuration() : time - partStart;
        driveTo(part, local);
        // Take parts of 0.2 s, an instant and 0.3 s, with a frame that lands on 0.3 s. The first
        // is driven to its end and stopped, the instant runs, and the third starts at local time
        // 0.1 and stays current for the next frame.
        if (!partDone(part, local)) break;
        part->stop();
        partStart += part->getDuration();
        ++_current;
        _started = false;
    }
}

void Sequence::stop() {
    // Only the current part can be running: those before it were stopped in update and those after
    // it have not started.
    if (_current < _actions.size() && _started) _actions[_current]->stop();
    _started = false;
    ActionInterval::stop();
}

// Elapsed time alone is not enough: a sequence made of instants has no length, yet it is not done
// until update has run them.
bool Sequence::isDone() const { return _current >= _actions.size() && ActionInterval::isDone(); }

FiniteTimeAction* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneParts();
    return copies.empty() && !_actions.empty() ? nullptr : Sequence::create(copies);
}

FiniteTimeAction* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Both the order and the parts are reversed: a move by +10 followed by a fade in becomes a
    // fade out followed by a move by -10. One part without a reverse makes the whole result null.
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

// --- Spawn ------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return initAndAutorelease(new (std::nothrow) Spawn(), actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    setParts(actions);
    float duration = 0;
    for (const RefPtr<FiniteTimeAction>& action : _actions)
        duration = std::max(duration, action->getDuration());
    return initWithDuration(duration);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All parts start together and read the node's state before any of them has changed it.
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

// Driven by time, not by steps, so a spawn nested in a sequence or an easing runs too.
void Spawn::update(float t) {
    for (FiniteTimeAction* action : _actions) driveTo(action, compositeTime(t));
}

void Spawn::stop() {
    // Parts shorter than the spawn are not stopped when they reach their end, so all of them are
    // stopped here.
    for (FiniteTimeAction* action : _actions) action->stop();
    ActionInterval::stop();
}

FiniteTimeAction* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneParts();
    return copies.empty() && !_actions.empty() ? nullptr : Spawn::create(copies);
}

// --- RepeatForever / Repeat ---------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return initAndAutorelease(new (std::nothrow) RepeatForever(), action);
}

bool RepeatForever::init(ActionInterval* action) {
    _inner = action;
    return action != nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    // A finished round restarts at once with the time it ran over.
    int guard = 0;
    // With a round of 0.5 s, a step that brings the elapsed time to 0.6 restarts the round and
    // drives it to 0.1, so the rhythm does not drift with the frame rate. The guard limits one
    // step to 1000 restarts, so a huge delta cannot hold up the frame for long.
    while (_inner->isDone() && _inner->getDuration() > 0 && guard++ < 1000) {
        float over = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(_target);
        _inner->advanceTo(over);
    }
    // A round without length uses up no time, so the loop above would not get ahead with it; it is
    // restarted once per step instead.
    if (_inner->isDone() && _inner->getDuration() <= 0) {
        _inner->stop();
        _inner->startWithTarget(_target);
    }
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

Paced* Paced::create(Action* action, float stepsPerSecond) {
    return initAndAutorelease(new (std::nothrow) Paced(), action, stepsPerSecond);
}

bool Paced::init(Action* action, float stepsPerSecond) {
    // The rate must be positive because the interval is its reciprocal: 30 steps a second give
    // about 0.033 s.
    if (!action || stepsPerSecond <= 0) return false;
    _inner = action;
    _interval = 1.0 / stepsPerSecond;
    return true;
}

void Paced::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
    _gathered = 0;
    _first = true;
}

void Paced::step(float dt) {
    _gathered += dt;
    // A millionth of a second of slack: two frames of 1/60 s make one step at 30 a second.
    if (!_first && _gathered < _interval - 1e-6) return;
    // The inner action gets all the time gathered, not the nominal interval, so it runs at its
    // normal speed with fewer steps. The first call goes through at once with 0, and that frame's
    // delta is dropped.
    _inner->step(_first ? 0.0f : static_cast<float>(_gathered));
    _first = false;
    _gathered = 0;
}

void Paced::stop() {
    _inner->stop();
    Action::stop();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return initAndAutorelease(new (std::nothrow) Repeat(), action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    _inner = action;
    // Zero repeats are raised to one, so the action runs at least once.
    _times = std::max(1u, times);
    return initWithDuration(action->getDuration() * _times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    _inner->startWithTarget(target);
}

void Repeat::update(float t) {
    const double round = _inner->getDuration();
    const double time = compositeTime(t);
    while (_done < _times) {
        // With 3 rounds of 0.5 s and a first frame at 1.2 s, the local times are 1.2, 0.7 and 0.2:
        // two rounds finish in this frame and the third goes on from 0.2.
        double local = time - round * _done;
        if (_done + 1 == _times) local = std::min(local, round);
        driveTo(_inner, local);
        if (!partDone(_inner, local)) break;
        _inner->stop();
        // The last round is not restarted, so once the count reaches the total the inner action is
        // already stopped, which stop relies on.
        if (++_done < _times) _inner->startWithTarget(_target);
    }
}

void Repeat::stop() {
    if (_done < _times) _inner->stop();
    ActionInterval::stop();
}

// Counts finished rounds instead of elapsed time, so a repeated instant is not done before it has
// run the full number of times.
bool Repeat::isDone() const { return _done >= _times; }

FiniteTimeAction* Repeat::clone() const {
    FiniteTimeAction* copy = _inner->clone();
    return copy ? Repeat::create(copy, _times) : nullptr;
}

// --- instants ---------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = initAndAutorelease(new (std::nothrow) CallFunc());
    if (action) action->_function = function;
    return action;
}

void CallFunc::update(float) {
    if (_function) _function();
}

// The copy gets its own function object; anything captured by pointer or reference is still shared
// with the original.
FiniteTimeAction* CallFunc::clone() const { return CallFunc::create(_function); }

Show* Show::create() { return initAndAutorelease(new (std::nothrow) Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
FiniteTimeAction* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return initAndAutorelease(new (std::nothrow) Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
FiniteTimeAction* Hide::clone() const { return Hide::create(); }

RemoveSelf* RemoveSelf::create() { return initAndAutorelease(new (std::nothrow) RemoveSelf()); }
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(true);
}
FiniteTimeAction* RemoveSelf::clone() const { return RemoveSelf::create(); }

// --- easing -----------------------------------------------------------------

namespace {

// Slow at both ends and fastest in the middle: 0.25 gives about 0.15, and 0.5 stays 0.5.
float sineInOut(float t) { return -0.5f * (std::cos(static_cast<float>(M_PI) * t) - 1); }

// Starts fast and slows towards the end: 0.5 already gives about 0.71.
float sineOut(float t) { return std::sin(t * static_cast<float>(M_PI) / 2); }

float backOut(float t) {
    constexpr float overshoot = 1.70158f;
    t -= 1;
    // With t shifted to -1..0, the cubic runs from 0 to 1 and rises above 1 on the way: an input
    // of 0.5 gives about 1.09, and the peak is about 1.1.
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

}  // namespace

EaseAction* EaseAction::create(ActionInterval* action, Curve curve) {
    return initAndAutorelease(new (std::nothrow) EaseAction(), action, curve);
}

bool EaseAction::init(ActionInterval* action, Curve curve) {
    // An empty curve is refused here because update calls it without checking.
    if (!action || !curve) return false;
    _inner = action;
    _curve = curve;
    return initWithDuration(action->getDuration());
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void EaseAction::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) {
    // The ends are exact, whatever the curve does in between. In between the
    // inner action sees the curve's value as it is, also below 0 or above 1
    // (a back-out overshoots), so that easings wrapped in easings compose.
    const float eased = t == 0 || t == 1 ? t : _curve(t);
    _inner->advanceToProgress(eased);
}

FiniteTimeAction* EaseAction::clone() const {
    // The inner action must be an interval to be driven by progress, hence the cast; a failed
    // inner clone stays null through it and makes this clone null too.
    auto* copy = dynamic_cast<ActionInterval*>(_inner->clone());
    return copy ? EaseAction::create(copy, _curve) : nullptr;
}

EaseAction* EaseSineInOut::create(ActionInterval* action) { return EaseAction::create(action, sineInOut); }
EaseAction* EaseSineOut::create(ActionInterval* action) { return EaseAction::create(action, sineOut); }
EaseAction* EaseBackOut::create(ActionInterval* action) { return EaseAction::create(action, backOut); }

}  // namespace engine
