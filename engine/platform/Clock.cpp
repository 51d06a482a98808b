/*
 * Answers time queries from either the platform's wall clock or a settable virtual one. The mode
 * and the virtual time share one mutex, and the other readings are derived from now(). That
 * function takes the lock itself, so it must not be called with the lock held.
 */
#include "engine/platform/Clock.h"

#include <cmath>
#include <mutex>

#include "engine/platform/Platform.h"

namespace engine {

namespace {

// Read from the rendering thread and from the bridge's threads (time stamps
// in log lines), so the virtual state sits behind a mutex.
struct VirtualClock {
    std::mutex mutex;
    bool enabled = false;
    double now = 0;
};

VirtualClock& virtualClock() {
    static VirtualClock clock;
    return clock;
}

}  // namespace

double Clock::now() {
    VirtualClock& clock = virtualClock();
    std::lock_guard<std::mutex> lock(clock.mutex);
    return clock.enabled ? clock.now : platform::wallClockNow();
}

long Clock::seconds() { return static_cast<long>(std::floor(now())); }

void Clock::timeOfDay(struct timeval* tv, struct timezone* tz) {
    double current = now();
    // Rounding down keeps the microseconds from going negative before the epoch: -0.25 becomes
    // second -1 plus 750000.
    double whole = std::floor(current);
    time_t wholeSeconds = static_cast<time_t>(whole);
    if (tv) {
        tv->tv_sec = wholeSeconds;
        tv->tv_usec = static_cast<suseconds_t>((current - whole) * 1e6);
        // A time a hair below a whole second can round to a fraction of 1.0, and tv_usec must stay
        // under a million.
        if (tv->tv_usec >= 1000000) tv->tv_usec = 999999;
    }
    if (tz) platform::localZoneAt(wholeSeconds, tz);
}

void Clock::useVirtual(double start) {
    VirtualClock& clock = virtualClock();
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.enabled = true;
    clock.now = start;
}

void Clock::useReal() {
    VirtualClock& clock = virtualClock();
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.enabled = false;
}

bool Clock::isVirtual() {
    VirtualClock& clock = virtualClock();
    std::lock_guard<std::mutex> lock(clock.mutex);
    return clock.enabled;
}

void Clock::advance(double seconds) {
    VirtualClock& clock = virtualClock();
    std::lock_guard<std::mutex> lock(clock.mutex);
    // Zero, negative and NaN steps are dropped, so advancing never turns time back.
    if (clock.enabled && seconds > 0) clock.now += seconds;
}

}  // namespace engine
