// The fonts text is drawn in, read from the assets as an app ships them:
// "Arial" (and no name) maps to Liberation Sans, its bold face when the name
// says bold; a font file of the assets is used by its name; and WenQuanYi
// Micro Hei supplies what the primary font lacks (Chinese). Any other name, or
// a font file that is not there, falls back to the shipped sans with one log
// line. Each file is opened once and each size once; both stay open for the
// life of the process, and callers never close them.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

struct FontPair {
    TTF_Font* primary = nullptr;   // null when the font renderer or the font file is missing
    TTF_Font* fallback = nullptr;  // null when the CJK font file is missing
};

// The fonts for a font name at a size in pixels (at least 1).
FontPair fontsFor(const std::string& name, int pixelSize);

}  // namespace engine
