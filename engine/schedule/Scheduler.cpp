/*
 * Keeps timers in one list in scheduling order and steps them from update(), which adds each
 * frame's time to a timer and calls it once its delay or interval has passed. Unscheduling marks
 * entries as removed, and update() erases them after its loop, so indices hold while callbacks
 * change the list. Pausing is kept apart, per target, so it covers timers the target adds later
 * too.
 */
#include "engine/schedule/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Scheduler::schedule(const Callback& callback, void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    for (Timer& timer : _timers) {
        if (!timer.removed && timer.target == target && timer.key == key) {
            // Rescheduling keeps the place in the order but takes the new timing.
            timer.callback = callback;
            timer.interval = interval;
            timer.repeat = repeat;
            timer.delay = delay;
            // With no delay the first firing waits one full interval, not zero seconds.
            timer.delayDone = delay <= 0;
            timer.elapsed = 0;
            return;
        }
    }
    _timers.push_back({target, key, callback, interval, repeat, delay, 0, delay <= 0, false, true});
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(void* target, const std::string& key) {
    for (Timer& timer : _timers) {
        if (timer.target == target && timer.key == key) timer.removed = true;
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (Timer& timer : _timers) {
        if (timer.target == target) timer.removed = true;
    }
    // Forgetting the pause as well keeps a new object at the same address from starting out
    // paused.
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target),
                         _pausedTargets.end());
}

void Scheduler::unscheduleAll() {
    for (Timer& timer : _timers) timer.removed = true;
    _pausedTargets.clear();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const Timer& t) { return !t.removed && t.target == target && t.key == key; });
}

void Scheduler::pauseTarget(void* target) {
    if (!isTargetPaused(target)) _pausedTargets.push_back(target);
}

void Scheduler::resumeTarget(void* target) {
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target),
                         _pausedTargets.end());
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
}

namespace {

// What is left of `elapsed` after a firing that was due after `due` seconds:
// carried into the next interval, less any whole intervals a stall skipped.
double carriedOver(double elapsed, double due, double interval) {
    const double over = elapsed - due;
    // With interval 1, a timer due at 1 but at 3.5 after a stall fires once and keeps 0.5;
    // interval 0 must skip fmod, which would give NaN.
    return interval > 0 ? std::fmod(over, interval) : 0;
}

}  // namespace

void Scheduler::update(float dt) {
    for (Timer& timer : _timers) timer.fresh = false;
    // Index loop: callbacks may schedule new timers (they wait for the next frame) or remove any.
    const size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer& timer = _timers[i];
        if (timer.removed || timer.fresh || isTargetPaused(timer.target)) continue;
        timer.elapsed += dt;
        const double due = timer.delayDone ? timer.interval : timer.delay;
        if (timer.elapsed < due) continue;
        timer.delayDone = true;
        const float elapsed = static_cast<float>(timer.elapsed);
        timer.elapsed = carriedOver(timer.elapsed, due, timer.interval);
        // All bookkeeping ends before the call, so a last firing's callback can schedule its own
        // key again as a new entry. A repeat of 2 gives three firings: 2, 1, 0, then removed.
        if (timer.repeat == 0)
            timer.removed = true;
        else if (timer.repeat != kRepeatForever)
            --timer.repeat;
        Callback callback = timer.callback;  // the timer may be replaced while it runs
        // May reallocate the list, so `timer` must not be used after this call.
        callback(elapsed);
    }
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const Timer& t) { return t.removed; }),
                  _timers.end());
}

double Scheduler::secondsUntilNextFiring(float pollInterval) const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Timer& timer : _timers) {
        if (timer.removed || isTargetPaused(timer.target)) continue;
        // A last firing or an unfinished delay still counts, however short the interval.
        const bool poll = timer.delayDone && timer.repeat != 0 && timer.interval <= pollInterval;
        if (poll) continue;
        const double due = timer.delayDone ? timer.interval : timer.delay;
        // Delay 2 with 0.5 elapsed leaves 1.5; an overdue timer gives 0.
        soonest = std::min(soonest, std::max(0.0, due - timer.elapsed));
    }
    return soonest;
}

bool Scheduler::hasTimers() const {
    return std::any_of(_timers.begin(), _timers.end(), [](const Timer& t) { return !t.removed; });
}

}  // namespace engine
