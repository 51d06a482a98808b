// What the fuzz targets share: a quiet log, a scratch folder of their own, and
// a file written there for the readers that take a path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace fuzz {

// Made once per process, under /tmp; the asset root points at it.
inline const std::string& scratch() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/klondike-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? made : "/tmp";
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::setAssetRoot(path);
        engine::FileUtils::setWritablePath(path + "/");
        return path;
    }();
    return folder;
}

// Writes the input as `name` under the scratch folder; the name as a reader asks for it.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size) {
    scratch();
    std::ofstream(scratch() + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return name;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void endFrame() { engine::AutoreleasePool::getInstance().drain(); }

}  // namespace fuzz
