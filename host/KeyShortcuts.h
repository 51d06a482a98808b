// The desktop's keys and wheel, one map for the window and the headless
// script alike. Escape closes the dialog or start panel on top (else it is
// the Android back key); Backspace is always the back key. Ctrl+Z, H and N
// press the toolbar's undo, hint and start buttons, which run their own
// handlers as a tap would; Ctrl+Shift+Z and Ctrl+Y redo. The arrows, Enter,
// Space and M play with the keyboard's focus (table/KeyboardPlay.h), or,
// with the arrows, Page Up/Down, Home, End and the wheel, scroll the help
// text. F11 is the window's own (full screen).
#pragma once

#include <SDL.h>

namespace host {

enum class Shortcut {
    None,
    CloseOrBack,
    Back,
    Undo,
    Redo,
    Hint,
    StartPanel,
    FullScreen,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Activate,
    PickUp,
};

Shortcut shortcutFor(const SDL_Keysym& key);

// The arrows and the page keys go on while held, as they do in any desktop
// program; every other key acts once however long it is held.
bool repeatsWhenHeld(Shortcut shortcut);

// Hands a shortcut other than FullScreen to the game; nothing when no table runs.
void deliverToGame(Shortcut shortcut);

// Wheel notches, positive away from the player.
void deliverWheel(float notches);

// A mouse button went down: the keyboard's focus gives way to the pointer.
void deliverPointerPress();

}  // namespace host
