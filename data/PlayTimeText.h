// How a playing time is written wherever the game shows one: minutes and
// seconds, at least two digits each. Minutes keep growing past 59 (59:59 is
// followed by 60:00).
#pragma once

#include <cstdio>
#include <string>

inline std::string formatPlayTime(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}
