#include "host/DisplayConnection.h"

#include <SDL.h>

#include <cstdlib>

namespace host {

namespace {

// The drivers that show a window, each with the variable naming its display, in SDL's own order.
struct DisplayDriver {
    const char* driver;
    const char* variable;
};
constexpr DisplayDriver kDisplayDrivers[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

bool connectToDisplay(std::string& problem) {
    if (!isSet("SDL_VIDEODRIVER")) {
        // Only the drivers whose display is named: no probing of absent ones, no fallback to an invisible
        // one.
        std::string drivers;
        for (const DisplayDriver& display : kDisplayDrivers) {
            if (isSet(display.variable))
                drivers += (drivers.empty() ? "" : ",") + std::string(display.driver);
        }
        if (drivers.empty()) {
            problem = "neither DISPLAY nor WAYLAND_DISPLAY is set";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = SDL_GetError();
        for (char& c : problem) {
            if (c == '\n') c = ' ';  // the message stays one line
        }
        return false;
    }
    return true;
}

}  // namespace host
