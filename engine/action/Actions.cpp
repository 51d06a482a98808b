#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Composites hold their parts; a part that is not an interval action is instant.
void driveTo(FiniteTimeAction* action, double localTime) {
    if (auto* interval = dynamic_cast<ActionInterval*>(action)) {
        interval->advanceTo(std::min(localTime, double(interval->getDuration())));
    } else {
        action->step(0);
    }
}

bool partDone(const FiniteTimeAction* action, double localTime) { return localTime >= action->getDuration(); }

}  // namespace

// --- MoveTo / MoveBy --------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->_end = position;
    return autoreleased(action);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    // At the end exactly on the target: start + (end - start) can be a float step off.
    if (_target) _target->setPosition(t >= 1 ? _end : _start + (_end - _start) * t);
}

FiniteTimeAction* MoveTo::clone() const { return MoveTo::create(_duration, _end); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->_delta = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _lastSet = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since our last step moves our start with it;
    // alone, the node lands exactly on start + delta.
    _start += _target->getPosition() - _lastSet;
    _lastSet = _start + _delta * t;
    _target->setPosition(_lastSet);
}

FiniteTimeAction* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }
FiniteTimeAction* MoveBy::reverse() const { return MoveBy::create(_duration, _delta * -1.0f); }

// --- ScaleTo / ScaleBy ------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->_endX = scaleX;
    action->_endY = scaleY;
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t >= 1)
        _target->setScale(_endX, _endY);
    else
        _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

FiniteTimeAction* ScaleTo::clone() const { return ScaleTo::create(_duration, _endX, _endY); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->_byX = scaleX;
    action->_byY = scaleY;
    return autoreleased(action);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!_target) return;
    _target->setScale(_startX + (_startX * _byX - _startX) * t, _startY + (_startY * _byY - _startY) * t);
}

FiniteTimeAction* ScaleBy::clone() const { return ScaleBy::create(_duration, _byX, _byY); }
FiniteTimeAction* ScaleBy::reverse() const { return ScaleBy::create(_duration, 1.0f / _byX, 1.0f / _byY); }

// --- fades, delay, blink ----------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->_to = opacity;
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    float value = _from + (static_cast<float>(_to) - _from) * t;
    _target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FiniteTimeAction* FadeTo::clone() const { return FadeTo::create(_duration, _to); }

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->_to = 255;
    return autoreleased(action);
}

FiniteTimeAction* FadeIn::clone() const { return FadeIn::create(_duration); }
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->_to = 0;
    return autoreleased(action);
}

FiniteTimeAction* FadeOut::clone() const { return FadeOut::create(_duration); }
FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(_duration); }

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

FiniteTimeAction* DelayTime::clone() const { return DelayTime::create(_duration); }
FiniteTimeAction* DelayTime::reverse() const { return DelayTime::create(_duration); }

Blink* Blink::create(float duration, int blinks) {
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->_blinks = std::max(1, blinks);
    return autoreleased(action);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target || isDone()) return;
    float slice = 1.0f / _blinks;
    float phase = std::fmod(t, slice);
    _target->setVisible(phase > slice / 2);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

FiniteTimeAction* Blink::clone() const { return Blink::create(_duration, _blinks); }

// --- composites -------------------------------------------------------------

CompositeAction::~CompositeAction() {
    for (FiniteTimeAction* action : _actions) action->release();
}

void CompositeAction::setParts(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        _actions.push_back(action);
    }
}

std::vector<FiniteTimeAction*> CompositeAction::cloneParts() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : _actions) {
        FiniteTimeAction* copy = action->clone();
        if (!copy) return {};
        copies.push_back(copy);
    }
    return copies;
}

// --- Sequence ---------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->setParts(actions);
    float duration = 0;
    for (FiniteTimeAction* action : sequence->_actions) duration += action->getDuration();
    sequence->initWithDuration(duration);
    return autoreleased(sequence);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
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
    for (size_t i = 0; i < _current; ++i) partStart += _actions[i]->getDuration();
    while (_current < _actions.size()) {
        FiniteTimeAction* part = _actions[_current];
        if (!_started) {
            part->startWithTarget(_target);
            _started = true;
        }
        const double local = (t >= 1.0f) ? part->getDuration() : time - partStart;
        driveTo(part, local);
        if (!partDone(part, local)) break;
        part->stop();
        partStart += part->getDuration();
        ++_current;
        _started = false;
    }
}

void Sequence::stop() {
    if (_current < _actions.size() && _started) _actions[_current]->stop();
    _started = false;
    ActionInterval::stop();
}

bool Sequence::isDone() const { return _current >= _actions.size() && ActionInterval::isDone(); }

FiniteTimeAction* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneParts();
    return copies.empty() && !_actions.empty() ? nullptr : Sequence::create(copies);
}

FiniteTimeAction* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

// --- Spawn ------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->setParts(actions);
    float duration = 0;
    for (FiniteTimeAction* action : spawn->_actions) duration = std::max(duration, action->getDuration());
    spawn->initWithDuration(duration);
    return autoreleased(spawn);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

// Driven by time, not by steps, so a spawn nested in a sequence or an easing runs too.
void Spawn::update(float t) {
    for (FiniteTimeAction* action : _actions) driveTo(action, compositeTime(t));
}

void Spawn::stop() {
    for (FiniteTimeAction* action : _actions) action->stop();
    ActionInterval::stop();
}

FiniteTimeAction* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneParts();
    return copies.empty() && !_actions.empty() ? nullptr : Spawn::create(copies);
}

// --- RepeatForever / Repeat ---------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    action->retain();
    repeat->_inner = action;
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    // A finished round restarts at once with the time it ran over.
    int guard = 0;
    while (_inner->isDone() && _inner->getDuration() > 0 && guard++ < 1000) {
        float over = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(_target);
        _inner->advanceTo(over);
    }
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
    if (!action || stepsPerSecond <= 0) return nullptr;
    auto* paced = new Paced();
    action->retain();
    paced->_inner = action;
    paced->_interval = 1.0 / stepsPerSecond;
    return autoreleased(paced);
}

Paced::~Paced() {
    if (_inner) _inner->release();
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
    _inner->step(_first ? 0.0f : static_cast<float>(_gathered));
    _first = false;
    _gathered = 0;
}

void Paced::stop() {
    _inner->stop();
    Action::stop();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* repeat = new Repeat();
    action->retain();
    repeat->_inner = action;
    repeat->_times = std::max(1u, times);
    repeat->initWithDuration(action->getDuration() * repeat->_times);
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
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
        double local = time - round * _done;
        if (_done + 1 == _times) local = std::min(local, round);
        driveTo(_inner, local);
        if (!partDone(_inner, local)) break;
        _inner->stop();
        if (++_done < _times) _inner->startWithTarget(_target);
    }
}

void Repeat::stop() {
    if (_done < _times) _inner->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const { return _done >= _times; }

FiniteTimeAction* Repeat::clone() const {
    FiniteTimeAction* copy = _inner->clone();
    return copy ? Repeat::create(copy, _times) : nullptr;
}

// --- instants ---------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    action->_function = function;
    return autoreleased(action);
}

void CallFunc::update(float) {
    if (_function) _function();
}

FiniteTimeAction* CallFunc::clone() const { return CallFunc::create(_function); }

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
FiniteTimeAction* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
FiniteTimeAction* Hide::clone() const { return Hide::create(); }

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(true);
}
FiniteTimeAction* RemoveSelf::clone() const { return RemoveSelf::create(); }

// --- easing -----------------------------------------------------------------

bool EaseAction::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    _inner = action;
    return initWithDuration(action->getDuration());
}

EaseAction::~EaseAction() {
    if (_inner) _inner->release();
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
    // The ends are exact, whatever the curve does in between.
    float eased = t <= 0 ? 0 : (t >= 1 ? 1 : ease(t));
    _inner->advanceTo(eased * _inner->getDuration());
    if (_inner->getDuration() <= 0) _inner->update(eased);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    auto* ease = new EaseSineInOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    return autoreleased(ease);
}

float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(static_cast<float>(M_PI) * t) - 1); }

FiniteTimeAction* EaseSineInOut::clone() const {
    auto* copy = dynamic_cast<ActionInterval*>(_inner->clone());
    return copy ? EaseSineInOut::create(copy) : nullptr;
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    auto* ease = new EaseSineOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    return autoreleased(ease);
}

float EaseSineOut::ease(float t) const { return std::sin(t * static_cast<float>(M_PI) / 2); }

FiniteTimeAction* EaseSineOut::clone() const {
    auto* copy = dynamic_cast<ActionInterval*>(_inner->clone());
    return copy ? EaseSineOut::create(copy) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    auto* ease = new EaseBackOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    return autoreleased(ease);
}

float EaseBackOut::ease(float t) const {
    constexpr float overshoot = 1.70158f;
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

FiniteTimeAction* EaseBackOut::clone() const {
    auto* copy = dynamic_cast<ActionInterval*>(_inner->clone());
    return copy ? EaseBackOut::create(copy) : nullptr;
}

}  // namespace engine
