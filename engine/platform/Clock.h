// Every wall-clock read the game makes goes through here. The desktop uses
// the real clock; the headless runner sets a virtual clock that starts at a
// given calendar time and advances only with frame time, so runs replay.
#pragma once

#include <sys/time.h>

namespace engine {

class Clock {
  public:
    // Calendar time in seconds (with fraction) since the epoch.
    static double now();
    // Calendar time in whole seconds, as time(nullptr).
    static long seconds();
    // The time of day with the local time zone, as gettimeofday.
    static void timeOfDay(struct timeval* tv, struct timezone* tz);

    // Switches to the virtual clock, starting at `start` seconds since the epoch.
    static void useVirtual(double start);
    static void useReal();
    static bool isVirtual();
    // Moves the virtual clock on (ignored on the real clock).
    static void advance(double seconds);
};

}  // namespace engine
