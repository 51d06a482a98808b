// Android packs the assets into the app: SDL reads a relative name from there.
#include <SDL_rwops.h>
#include <SDL_system.h>

#include "engine/platform/Platform.h"

namespace engine::platform {

SDL_RWops* openPackagedAsset(const std::string& name) {
    if (name.empty() || name.front() == '/') return nullptr;
    return SDL_RWFromFile(name.c_str(), "rb");
}

std::string defaultWritableFolder() {
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return internal ? internal : "";
}

// Files are real and durable once SQLite has written them; the app hands nothing out itself.

bool offerDownload(const std::string&) { return false; }

const char* storeJournalMode() { return "wal"; }

void storeCommitted() {}

}  // namespace engine::platform
