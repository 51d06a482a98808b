#include "host/WindowPlacement.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"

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
    std::ifstream file(placementPath(dataDir));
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
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::trunc);
        file << p.frameWidth << ' ' << p.frameHeight << ' ' << p.x << ' ' << p.y << ' ' << p.width << ' '
             << p.height << '\n';
        if (!file.flush()) partial.clear();
    }
    std::error_code error;
    if (!partial.empty()) std::filesystem::rename(partial, path, error);
    if ((partial.empty() || error) && !failureLogged) {
        failureLogged = true;
        engine::log("klondike: cannot keep the window's place in '%s'", path.c_str());
    }
}

}  // namespace host
