// The desktop reads its assets from a folder: every one is on the file system.
#include "engine/platform/Platform.h"

namespace engine::platform {

SDL_RWops* openPackagedAsset(const std::string&) { return nullptr; }

}  // namespace engine::platform
