#include "cards/Shake.h"

#include <stdlib.h>

#include <new>

#include "engine/scene/Node.h"

namespace {

template <typename T>
T* makeShake(float duration, float strengthX, float strengthY) {
    return engine::initAndAutorelease(new (std::nothrow) T(), &T::initWithDuration, duration, strengthX,
                                      strengthY);
}

}  // namespace

Shake* Shake::createWithStrength(float duration, float strengthX, float strengthY) {
    return makeShake<Shake>(duration, strengthX, strengthY);
}

Shake* Shake::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

bool Shake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    _strengthX = strengthX;
    _strengthY = strengthY;
    return true;
}

void Shake::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    // The shake centres on where the target stands now, not where it stood when built.
    _startX = target->getPositionX();
    _startY = target->getPositionY();
    _placed = {_startX, _startY};
    _released = false;
}

bool Shake::ownsPosition() const { return _target && !_released && _target->getPosition() == _placed; }

float Shake::randomOffset(float strength) {
    // lrand48 yields 0 .. 2^31 - 1, so u lies in [0, 1).
    float u = static_cast<float>(lrand48()) / 2147483648.0f;
    return (strength - (-strength)) * u + (-strength);
}

void Shake::placeTarget(float dx, float dy) {
    if (!ownsPosition()) {
        _released = true;
        return;
    }
    // Through the ordinary setter, so a tableau card shakes with the cards on it.
    _target->setPosition(_startX + dx, _startY + dy);
    _placed = _target->getPosition();
}

void Shake::update(float time) {
    float dx = randomOffset(_strengthX) * time;  // x is drawn before y
    float dy = randomOffset(_strengthY) * time;
    placeTarget(dx, dy);
}

void Shake::stop() {
    if (ownsPosition()) _target->setPosition(_startX, _startY);
    engine::ActionInterval::stop();
}

FallOffShake* FallOffShake::createWithStrength(float duration, float strengthX, float strengthY) {
    return makeShake<FallOffShake>(duration, strengthX, strengthY);
}

FallOffShake* FallOffShake::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

void FallOffShake::update(float) {
    // Full strength at the start, falling linearly to nothing at the end; the
    // elapsed time already counts the current frame.
    float duration = getDuration();
    float falloff = duration > 0 ? (duration - _elapsed) / duration : 0;
    if (falloff < 0) falloff = 0;
    float dx = randomOffset(_strengthX) * falloff;
    float dy = randomOffset(_strengthY) * falloff;
    placeTarget(dx, dy);
}
