// The wall clock of every POSIX system we run on (Linux, Android's bionic).
#include "engine/platform/Platform.h"

namespace engine::platform {

double wallClockNow() {
    struct timeval now {};
    ::gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6;
}

void localZoneAt(time_t when, struct timezone* zone) {
    struct tm local {};
    ::localtime_r(&when, &local);
    zone->tz_minuteswest = static_cast<int>(-local.tm_gmtoff / 60);
    zone->tz_dsttime = local.tm_isdst > 0 ? 1 : 0;
}

}  // namespace engine::platform
