#include "engine/render/Font.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// The font files the game ships in its assets (copied there by the build).
constexpr const char* kSansRegular = "fonts/LiberationSans-Regular.ttf";
constexpr const char* kSansBold = "fonts/LiberationSans-Bold.ttf";
constexpr const char* kCjk = "fonts/wqy-microhei.ttc";

bool startFontRenderer() {
    static const bool started = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("TEXT: cannot start the font renderer: %s", SDL_GetError());
        return false;
    }();
    return started;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isFontFileName(const std::string& lowerName) {
    return endsWith(lowerName, ".ttf") || endsWith(lowerName, ".ttc") || endsWith(lowerName, ".otf");
}

// A font file's stream, opened once and kept for the life of the process
// (keyed by the path it resolves to, so another asset folder opens its own).
// Every size of the font reads from it, and only the parts FreeType needs as
// glyphs are drawn: the file is never held in memory whole. Null when it
// cannot be opened, logged once when asked.
SDL_RWops* fontStream(const std::string& file, bool logMissing) {
    static auto* streams = new std::map<std::string, SDL_RWops*>();
    auto [entry, isNew] = streams->try_emplace(FileUtils::fullPathForFilename(file));
    if (isNew) {
        entry->second = FileUtils::openForReading(file);
        if (!entry->second && logMissing) log("TEXT: cannot open font '%s'", file.c_str());
    }
    return entry->second;
}

// The asset file a font name is drawn with (chosen once per asset folder).
std::string fontFileFor(const std::string& name) {
    static auto* chosen = new std::map<std::string, std::string>();
    const std::string key = FileUtils::fullPathForFilename(name);
    auto found = chosen->find(key);
    if (found != chosen->end()) return found->second;

    const std::string lower = lowercase(name);
    const char* shipped = lower.find("bold") != std::string::npos ? kSansBold : kSansRegular;
    std::string file = shipped;
    if (isFontFileName(lower) && fontStream(name, false)) {
        file = name;
    } else if (!lower.empty() && lower.rfind("arial", 0) != 0) {
        log("TEXT: no font '%s'; using '%s'", name.c_str(), shipped);
    }
    chosen->emplace(key, file);
    return file;
}

TTF_Font* openFont(const std::string& file, int pixelSize) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    if (!startFontRenderer()) return nullptr;
    auto key = std::make_pair(FileUtils::fullPathForFilename(file), pixelSize);
    auto found = fonts->find(key);
    if (found != fonts->end()) return found->second;
    TTF_Font* font = nullptr;
    if (SDL_RWops* stream = fontStream(file, true)) {
        // A face takes the stream's place when opened as the font's start, and
        // reads at offsets from the start after that: rewind for each size.
        SDL_RWseek(stream, 0, RW_SEEK_SET);
        font = TTF_OpenFontRW(stream, 0, pixelSize);
        if (!font) log("TEXT: cannot open font '%s': %s", file.c_str(), TTF_GetError());
    }
    fonts->emplace(key, font);
    return font;
}

}  // namespace

FontPair fontsFor(const std::string& name, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    return {openFont(fontFileFor(name), pixelSize), openFont(kCjk, pixelSize)};
}

}  // namespace engine
