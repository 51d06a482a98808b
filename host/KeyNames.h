// Keys as a script names them: SDL's key name, in any case, after any
// modifiers joined with "+" ("Escape", "ctrl+shift+z", "Down"). SDL alone,
// so that the script's parser stands without the game.
#pragma once

#include <SDL.h>

#include <string>

namespace host {

// False for a name SDL does not know, or a modifier that is none of ctrl, shift, alt and gui.
bool parseKeyName(const std::string& name, SDL_Keysym& key);

}  // namespace host
