/*
 * Turns a script's key name into an SDL key by taking modifier words off the front, one "+" at a
 * time, and giving what is left to SDL's own name lookup.
 */
#include "host/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace host {

namespace {

struct Modifier {
    const char* name;
    Uint16 mask;
};
// Left-hand bits are enough, because the shortcut map tests masks such as KMOD_CTRL that cover
// both sides.
constexpr Modifier kModifiers[] = {
    {"ctrl", KMOD_LCTRL}, {"shift", KMOD_LSHIFT}, {"alt", KMOD_LALT}, {"gui", KMOD_LGUI}};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

bool parseKeyName(const std::string& name, SDL_Keysym& key) {
    // Cleared first, since the modifiers are then added with |=. After a false return the key may
    // hold some of them.
    key = SDL_Keysym{};
    std::string rest = name;
    // A "+" at the very end is the key itself ("shift++").
    for (size_t plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        const std::string word = lowered(rest.substr(0, plus));
        const auto modifier = std::find_if(std::begin(kModifiers), std::end(kModifiers),
                                           [&](const Modifier& known) { return word == known.name; });
        if (modifier == std::end(kModifiers)) return false;
        key.mod |= modifier->mask;
        rest = rest.substr(plus + 1);
    }
    key.sym = SDL_GetKeyFromName(rest.c_str());
    key.scancode = SDL_GetScancodeFromKey(key.sym);
    return key.sym != SDLK_UNKNOWN;
}

}  // namespace host
