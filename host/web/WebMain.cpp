// klondike in a web page: the page's query string gives the options a phone
// has no command line for (?lang=zh, ?rate-url=..., ?more-url=..., ?now=...: see
// host/web/page.js); the saved files are loaded from IndexedDB first, then the
// game launches with the canvas's size as the device's frame and the browser
// runs its frames. main() returns at once and the page keeps the game running.
#include <SDL.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/web/PersistentFolder.h"
#include "host/GameLaunch.h"
#include "host/Options.h"
#include "host/web/WebHost.h"

namespace {

// The packaged assets' place in the program's file system (see host/web/CMakeLists.txt).
constexpr const char* kAssetFolder = "/assets";

host::HostOptions options;
host::WebHost webHost;

void launch() {
    options.frameWidth = webHost.frameWidth();
    options.frameHeight = webHost.frameHeight();
    options.assetDir = kAssetFolder;
    if (!host::launchGame(options, engine::platform::web::kPersistentFolder)) return;
    webHost.run();
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (host::parseOptions(argc, argv, options, error) == host::ParseOutcome::Error) {
        engine::log("klondike: %s; playing with the defaults", error.c_str());
        options = {};
    }
    // Video holds SDL's key names, which the page's keys are read by.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) engine::log("klondike: no SDL video (%s)", SDL_GetError());
    if (!webHost.prepare(options)) return 1;
    engine::platform::web::loadPersistentFolder(launch);
    return 0;
}
