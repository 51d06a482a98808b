// The system fonts text is drawn in: "Arial" and any unknown name map to
// Liberation Sans (its bold face when the name says bold), and a CJK font
// supplies what that font lacks (Chinese). Fonts are opened once per size and
// stay open for the life of the process; callers never close them.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

struct FontPair {
    TTF_Font* primary = nullptr;   // null when the font renderer or the font is missing
    TTF_Font* fallback = nullptr;  // null when no CJK font is installed
};

// The fonts for a font name at a size in pixels (at least 1).
FontPair fontsFor(const std::string& name, int pixelSize);

}  // namespace engine
