// Android opens links with a view intent, which SDL's activity starts for us.
#include <SDL_error.h>
#include <SDL_misc.h>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace engine::platform {

namespace {
// Names the intent for tests and the log; nothing runs a program of that name.
constexpr const char* kViewIntent = "android.intent.action.VIEW";
}  // namespace

std::vector<std::string> urlOpenerCommand(const std::string& url) { return {kViewIntent, url}; }

bool startUrlOpener(const std::vector<std::string>& command) {
    if (command.size() != 2) return false;
    if (SDL_OpenURL(command[1].c_str()) != 0) {
        engine::log("URL: cannot start '%s' (%s)", command[0].c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine::platform
