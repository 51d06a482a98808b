#include "host/DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace host {

namespace {

// The drivers that show a window, each with the variable naming its display, in SDL's own order.
struct DisplayDriver {
    const char* driver;
    const char* variable;
};
constexpr DisplayDriver kDisplayDrivers[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};

void (*displayLostWords)() = nullptr;

int onDisplayLost(Display*) {
    // Xlib calls this once, on the thread that found the connection dead; it must not return.
    if (void (*lastWords)() = displayLostWords) {
        displayLostWords = nullptr;
        lastWords();
    }
    engine::log("klondike: the display went away; the game was saved");
    _exit(1);
}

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
            if (!isSet(display.variable)) continue;
            if (!drivers.empty()) drivers += ',';
            drivers += display.driver;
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

bool isWindowManaged(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // A running window manager names its check window on the root window (EWMH).
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return named;
}

void whenDisplayIsLost(void (*lastWords)()) {
    displayLostWords = lastWords;
    XSetIOErrorHandler(onDisplayLost);
}

}  // namespace host
