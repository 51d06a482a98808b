// Jitter actions: shake a node around the place where it stood when the
// action started, with a fresh random offset each frame, and put it back
// exactly there at the end (or when the action is removed). A jitter owns
// the node's position only while nothing else places the node: once
// something does (a flight, a drag, the card below it moving), the jitter
// lets go and leaves the node where it was put. Shake grows to
// full strength over its duration; FallOffShake starts at full strength and
// dies away. Offsets come from the process-wide lrand48 generator, x first,
// then y. Autoreleased; a running action is retained by the action manager.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Action.h"

class Shake : public engine::ActionInterval {
  public:
    static Shake* createWithStrength(float duration, float strengthX, float strengthY);
    static Shake* create(float duration, float strength);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float time) override;
    void stop() override;

  protected:
    // A value drawn uniformly from [-strength, strength] with lrand48.
    static float randomOffset(float strength);
    // Places the target at the start point plus this offset.
    void placeTarget(float dx, float dy);

    // False once something other than this jitter placed the target.
    bool ownsPosition() const;

    float _startX = 0;
    float _startY = 0;
    float _strengthX = 0;
    float _strengthY = 0;
    // Where this jitter last put the target, and whether it let go of it.
    engine::Vec2 _placed;
    bool _released = false;
};

class FallOffShake : public Shake {
  public:
    static FallOffShake* createWithStrength(float duration, float strengthX, float strengthY);
    static FallOffShake* create(float duration, float strength);

    // Ignores the normalised time: full strength on the first frame, falling to 0.
    void update(float time) override;
};
