#include "host/WindowPlacement.h"

#include <SDL_rwops.h>

#include <filesystem>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace host {

const char* const kWindowPlacementFile = "window.txt";

namespace {

// Beyond any screen: a file claiming more is not ours.
constexpr int kLargestSide = 1 << 15;

std::filesystem::path placementPath(const std::string& dataDir) {
    return std::filesystem::path(dataDir) / kWindowPlacementFile;
}

bool isSane(const WindowPlacement& p) {
    auto side = [](int value) { return value > 0 && value <= kLargestSide; };
    auto place = [](int value) { return value > -kLargestSide && value < kLargestSide; };
    const bool windowsOwnFrame = p.frameWidth == 0 && p.frameHeight == 0;
    return (windowsOwnFrame || (side(p.frameWidth) && side(p.frameHeight))) && side(p.width) &&
           side(p.height) && place(p.x) && place(p.y);
}

}  // namespace

std::optional<WindowPlacement> readWindowPlacement(const std::string& dataDir) {
    // Through the engine's reads, which open only regular files: a FIFO planted here must not hang the
    // launch.
    const std::optional<std::string> text = engine::FileUtils::getContents(placementPath(dataDir).string());
    if (!text) return std::nullopt;
    std::istringstream file(*text);
    WindowPlacement p;
    std::string rest;
    if (!(file >> p.frameWidth >> p.frameHeight >> p.x >> p.y >> p.width >> p.height) || (file >> rest) ||
        !isSane(p)) {
        return std::nullopt;
    }
    return p;
}

void writeWindowPlacement(const std::string& dataDir, const WindowPlacement& p) {
    static bool failureLogged = false;
    const std::filesystem::path path = placementPath(dataDir);
    std::ostringstream line;
    line << p.frameWidth << ' ' << p.frameHeight << ' ' << p.x << ' ' << p.y << ' ' << p.width << ' '
         << p.height << '\n';
    const std::string text = line.str();
    // Whole or not at all, and never through a link planted under the name or beside it.
    const bool written = engine::FileUtils::writeFileAtomically(path.string(), [&text](SDL_RWops* stream) {
        return SDL_RWwrite(stream, text.data(), 1, text.size()) == text.size();
    });
    if (!written && !failureLogged) {
        failureLogged = true;
        engine::log("klondike: cannot keep the window's place in '%s'", path.c_str());
    }
}

}  // namespace host
