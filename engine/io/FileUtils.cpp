#include "engine/io/FileUtils.h"

#include <SDL_rwops.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

// Pictures are read by decoding threads too: the root is read and set under a lock.
std::mutex& assetRootLock() {
    static std::mutex lock;
    return lock;
}

std::string& assetRoot() {
    static std::string root;
    return root;
}

std::string& writablePath() {
    static std::string path;
    return path;
}

bool& writablePathCreated() {
    static bool created = false;
    return created;
}

std::string withTrailingSlash(std::string directory) {
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory;
}

// mkdir -p: every missing component in turn; an existing directory is fine.
bool makeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void FileUtils::setAssetRoot(const std::string& directory) {
    std::lock_guard lock(assetRootLock());
    assetRoot() = directory;
}

std::string FileUtils::getAssetRoot() {
    std::lock_guard lock(assetRootLock());
    return assetRoot();
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    const std::string root = getAssetRoot();
    if (root.empty()) return name;
    if (root.back() == '/') return root + name;
    return root + "/" + name;
}

// Only regular files are read: a FIFO or a device in an asset's place would
// block the game thread for ever. The test before opening keeps a FIFO from
// being opened at all; opening without blocking and testing the open file
// closes the gap where the name is swapped in between.
SDL_RWops* FileUtils::openForReading(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::string path = fullPathForFilename(name);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return platform::openPackagedAsset(path);
    if (!S_ISREG(info.st_mode)) return nullptr;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* file = nullptr;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream) std::fclose(file);
    return stream;
}

bool FileUtils::isFileExist(const std::string& name) {
    SDL_RWops* file = openForReading(name);
    if (!file) return false;
    SDL_RWclose(file);
    return true;
}

std::optional<std::string> FileUtils::getContents(const std::string& name) {
    SDL_RWops* file = openForReading(name);
    if (!file) return std::nullopt;
    const Sint64 size = SDL_RWsize(file);
    std::string bytes;
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    std::array<char, 64 * 1024> chunk{};
    size_t got = 0;
    while ((got = SDL_RWread(file, chunk.data(), 1, chunk.size())) > 0) bytes.append(chunk.data(), got);
    SDL_RWclose(file);
    // SDL reports a read error as the end of the file: a short read is a failed one.
    if (size >= 0 && bytes.size() < static_cast<size_t>(size)) return std::nullopt;
    return bytes;
}

const std::string& FileUtils::getWritablePath() {
    std::string& path = writablePath();
    if (path.empty()) path = withTrailingSlash(platform::defaultWritableFolder());
    if (!writablePathCreated()) {
        writablePathCreated() = makeDirectories(path.substr(0, path.size() - 1));
        if (!writablePathCreated())
            engine::log("FILES: cannot create the writable folder '%s'", path.c_str());
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& directory) {
    writablePath() = directory.empty() ? std::string() : withTrailingSlash(directory);
    writablePathCreated() = false;
}

bool FileUtils::isPlainFileName(const std::string& name) {
    size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    }
    size_t last = name.find_last_not_of(" \t");
    std::string trimmed = name.substr(first, last - first + 1);
    return trimmed != "." && trimmed != "..";
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::function<bool(SDL_RWops*)>& write) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    ::fchmod(descriptor, 0644);  // as a file the game made the plain way, not mkostemp's 0600
    FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return false;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_FALSE);
    bool written = stream && write(stream);
    if (stream) SDL_RWclose(stream);  // frees the stream only: the file is closed below
    written = (std::fclose(file) == 0) && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace engine
