// File access: the asset search root, whole-file reads, existence tests and
// the writable directory. Relative names resolve against the asset root;
// absolute paths are used as they are.
#pragma once

#include <optional>
#include <string>

namespace engine {

class FileUtils {
  public:
    static void setAssetRoot(const std::string& directory);
    static const std::string& getAssetRoot();
    // The path a name resolves to (absolute names unchanged).
    static std::string fullPathForFilename(const std::string& name);
    static bool isFileExist(const std::string& name);
    // The whole file as bytes; nullopt when it cannot be read or is not a
    // regular file (a FIFO or a device is never opened for reading).
    static std::optional<std::string> getContents(const std::string& name);

    // With a trailing '/'. Created on first use.
    static const std::string& getWritablePath();
    static void setWritablePath(const std::string& directory);
    // A plain file name that stays inside the writable directory: not empty
    // after trimming, no '/', no '\\', not "." or "..", no control characters.
    static bool isPlainFileName(const std::string& name);
};

}  // namespace engine
