// The desktop's keys. Escape and Backspace are the Android back key; Ctrl+Z,
// H and N press the toolbar's undo, hint and start buttons, which run their
// own handlers as a tap would; F11 is the window's own (full screen).
#pragma once

#include <SDL.h>

namespace host {

enum class Shortcut { None, Back, Undo, Hint, StartPanel, FullScreen };

Shortcut shortcutFor(const SDL_Keysym& key);

// Hands a shortcut other than FullScreen to the game; nothing when no table runs.
void deliverToGame(Shortcut shortcut);

}  // namespace host
