/*
 * Builds the whole dump as one string, then writes it to standard output or over a file's earlier
 * contents.
 */
#include "host/DumpOutput.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/SceneDump.h"

namespace host {

void writeSceneDump(const std::string& target) {
    const std::string dump = engine::makeSceneDump() + "\n";
    if (target == "-") {
        std::fwrite(dump.data(), 1, dump.size(), stdout);
        std::fflush(stdout);
        return;
    }
    std::FILE* file = std::fopen(target.c_str(), "wb");
    const bool written = file && std::fwrite(dump.data(), 1, dump.size(), file) == dump.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can show first here; a
    // short write still closes the file.
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed) engine::log("klondike: cannot write the scene dump to '%s'", target.c_str());
}

}  // namespace host
