/*
 * Chooses and makes the folders that hold the program's data: a lasting one under the user's data
 * home, or a temporary one that TemporaryDataDir makes and deletes. Paths built here end in a
 * slash, so a file name can be appended directly. Failures are logged, and the two functions that
 * make folders also return false.
 */
#include "host/DataDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"

namespace host {

namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string defaultDesktopDataDir() {
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    const std::string dataHome = environment("XDG_DATA_HOME");
    // For example, "/data" gives "/data/klondike/".
    if (!dataHome.empty() && dataHome[0] == '/') return withSlash(dataHome) + "klondike/";
    return withSlash(environment("HOME")) + ".local/share/klondike/";
}

bool makeDataDir(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // A folder that already exists is no error, so repeated calls succeed.
    if (error || !std::filesystem::is_directory(path)) {
        engine::log("klondike: cannot make the data folder '%s' (%s)", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool TemporaryDataDir::create() {
    std::string base = environment("TMPDIR");
    if (base.empty()) base = "/tmp";
    std::string pattern = withSlash(base) + "klondike-XXXXXX";
    // mkdtemp() overwrites the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        engine::log("klondike: cannot make a temporary data folder in '%s' (%s)", base.c_str(),
                    std::strerror(errno));
        return false;
    }
    _path = withSlash(name.data());
    return true;
}

void TemporaryDataDir::remove() {
    if (_path.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(_path, error);
    if (error) engine::log("klondike: cannot remove '%s' (%s)", _path.c_str(), error.message().c_str());
    // Cleared even after a failure, so a second remove() does nothing.
    _path.clear();
}

}  // namespace host
