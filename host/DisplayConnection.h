// The desktop window's way to a display. A window is only worth opening on a
// display a player sees (X11 or Wayland): SDL would otherwise fall back to a
// driver that draws nowhere, and the game would run invisibly.
#pragma once

#include <SDL.h>

#include <string>

namespace host {

// Starts SDL's video on the display the environment names (SDL_VIDEODRIVER,
// when set, is the user's own choice and is left to SDL). False, with the
// problem in a few words, when there is no display to show a window on.
bool connectToDisplay(std::string& problem);

// Whether a window manager looks after the window: under X11 only when one runs
// on the display (a bare X server places and sizes windows as asked, and no one
// answers a request for full screen); a Wayland compositor always does.
bool isWindowManaged(SDL_Window* window);

// A display that goes away (its server stopped, its connection broken) ends
// the process from inside Xlib, which gives no way back. `lastWords` is run
// first, so the game goes to the background and saves as when it is hidden;
// then one line says why, and the process exits 1. Only under X11: a Wayland
// compositor's end reaches SDL as no event the game could act on.
void whenDisplayIsLost(void (*lastWords)());

}  // namespace host
