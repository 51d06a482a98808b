// File access: the asset search root, reads, existence tests and the
// writable directory. Relative names resolve against the asset root; absolute
// paths are used as they are. Every read of the engine goes through
// openForReading, which is SDL's I/O layer: on Android a relative name is read
// from the app's packaged assets, so the asset root stays empty there.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct SDL_RWops;

namespace engine {

class FileUtils {
  public:
    static void setAssetRoot(const std::string& directory);
    static std::string getAssetRoot();
    // The path a name resolves to (absolute names unchanged).
    static std::string fullPathForFilename(const std::string& name);
    // The one way the engine opens a file to read it. Null (without a log
    // line: the caller names what it wanted) when the name is empty, is not
    // there or is not a regular file (a folder, a FIFO or a device is never
    // opened for reading). The caller owns the stream: it closes it, or hands
    // it to an SDL loader that frees it.
    static SDL_RWops* openForReading(const std::string& name);
    static bool isFileExist(const std::string& name);
    // The whole file as bytes, through openForReading; nullopt when it cannot be read.
    static std::optional<std::string> getContents(const std::string& name);

    // With a trailing '/'. Created on first use.
    static const std::string& getWritablePath();
    static void setWritablePath(const std::string& directory);
    // Writes a file whole or not at all, never through a link: `write` fills a
    // fresh temporary file in the same folder (made with O_EXCL, so nothing
    // planted there is followed or reused), which then replaces `path` in one
    // rename (a link at `path` is replaced, not followed). False, with nothing
    // left behind, when any step fails.
    static bool writeFileAtomically(const std::string& path, const std::function<bool(SDL_RWops*)>& write);

    // A plain file name that stays inside the writable directory: not empty
    // after trimming, no '/', no '\\', not "." or "..", no control characters.
    static bool isPlainFileName(const std::string& name);
};

}  // namespace engine
