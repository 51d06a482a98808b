// Timers per target, keyed by name. A timer fires every `interval` seconds
// (0 = every frame) after an initial delay, forever or a given number of
// times, and is handed the time since it last fired (at least its interval).
// Frame times that pass a firing are carried into the next interval, so a
// timer fires on average exactly at its interval whatever the frame length;
// a stall longer than an interval fires once, not in a burst.
// Steps after the actions of the frame. Owned by the Engine.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    // `repeat` counts the firings after the first (0 = once); a target/key pair
    // already scheduled gets the new interval, repeat and delay.
    void schedule(const Callback& callback, void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void schedule(const Callback& callback, void* target, const std::string& key, float interval,
                  bool paused) {
        schedule(callback, target, key, interval, kRepeatForever, 0, paused);
    }
    void scheduleOnce(const Callback& callback, void* target, const std::string& key, float delay) {
        schedule(callback, target, key, 0, 0, delay, false);
    }
    void unschedule(void* target, const std::string& key);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const void* target, const std::string& key) const;
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // One frame of dt seconds: timers fire in the order they were scheduled.
    // A timer scheduled during the frame starts counting in the next one.
    void update(float dt);
    bool hasTimers() const;
    // Seconds until the next timer fires, leaving out the polls: timers that repeat at most
    // `pollInterval` apart (they look at the state on every frame a loop steps, and a loop at rest has
    // nothing new for them to see). Infinity when no other timer waits. Paused targets wait for nothing.
    double secondsUntilNextFiring(float pollInterval) const;

  private:
    struct Timer {
        void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;  // firings left after the next one
        float delay;
        double elapsed;  // double: a float sum of frame times falls short of whole seconds
        bool delayDone;
        bool removed;
        bool fresh;
    };
    std::vector<Timer> _timers;
    std::vector<const void*> _pausedTargets;
};

}  // namespace engine
