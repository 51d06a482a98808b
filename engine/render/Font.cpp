#include "engine/render/Font.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kSansRegular = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr const char* kCjkCandidates[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
};

bool startFontRenderer() {
    static const bool started = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("TEXT: cannot start the font renderer: %s", SDL_GetError());
        return false;
    }();
    return started;
}

bool containsBold(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("bold") != std::string::npos;
}

const char* cjkFontPath() {
    static const char* path = [] {
        for (const char* candidate : kCjkCandidates) {
            if (FILE* file = std::fopen(candidate, "rb")) {
                std::fclose(file);
                return candidate;
            }
        }
        return static_cast<const char*>(nullptr);
    }();
    return path;
}

// Fonts stay open for the life of the process (a handful of sizes).
TTF_Font* openFont(const char* path, int pixelSize) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    if (!path || !startFontRenderer()) return nullptr;
    auto key = std::make_pair(std::string(path), pixelSize);
    auto found = fonts->find(key);
    if (found != fonts->end()) return found->second;
    TTF_Font* font = TTF_OpenFont(path, pixelSize);
    if (!font) log("TEXT: cannot open font '%s': %s", path, TTF_GetError());
    fonts->emplace(key, font);
    return font;
}

}  // namespace

FontPair fontsFor(const std::string& name, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    return {openFont(containsBold(name) ? kSansBold : kSansRegular, pixelSize),
            openFont(cjkFontPath(), pixelSize)};
}

}  // namespace engine
