// The desktop's files: assets in a folder, data in the user's data folder.
#include <cstdlib>

#include "engine/platform/Platform.h"

namespace engine::platform {

// Every asset is on the file system.

SDL_RWops* openPackagedAsset(const std::string&) { return nullptr; }

namespace {
std::string under(const std::string& base, const char* rest) {
    return base + (base.back() == '/' ? "" : "/") + rest;
}
}  // namespace

// As the XDG base directory rules have it.
std::string defaultWritableFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return under(xdg, "klondike");
    const char* home = std::getenv("HOME");
    return under(home && home[0] ? home : "/tmp", ".local/share/klondike");
}

// Files are real and durable once SQLite has written them; the app hands nothing out itself.

bool offerDownload(const std::string&) { return false; }

const char* storeJournalMode() { return "wal"; }

void storeCommitted() {}

}  // namespace engine::platform
