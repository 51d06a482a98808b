#include "host/GameFiles.h"

#include <filesystem>
#include <system_error>

// The paths relative to the executable's folder and the title come from the build (cmake/Install.cmake).

namespace host {

namespace {

namespace fs = std::filesystem;

fs::path executableFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

}  // namespace

GameFiles findGameFiles() {
    const fs::path folder = executableFolder();
    std::error_code error;
    const fs::path installedAssets = folder / KLONDIKE_INSTALLED_ASSETS;
    if (fs::is_directory(installedAssets, error)) {
        return {installedAssets.lexically_normal().string(),
                (folder / KLONDIKE_INSTALLED_ICON).lexically_normal().string()};
    }
    return {(folder / KLONDIKE_BUILD_ASSETS).string(), (folder / KLONDIKE_BUILD_ICON).string()};
}

const char* gameTitle() { return KLONDIKE_TITLE; }

}  // namespace host
