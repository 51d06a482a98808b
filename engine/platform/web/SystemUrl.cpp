// The browser opens a checked link in a new tab, with no hold on this page.
#include <emscripten.h>

#include "engine/platform/Platform.h"

namespace engine::platform {

namespace {

constexpr const char* kOpener = "window.open";

// clang-format off
EM_JS(void, openInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

}  // namespace

std::vector<std::string> urlOpenerCommand(const std::string& url) { return {kOpener, url}; }

// With 'noopener' the browser hands back no window, so whether a pop-up blocker
// stopped it cannot be told: the link counts as handed over.
bool startUrlOpener(const std::vector<std::string>& command) {
    if (command.size() != 2 || command[0] != kOpener) return false;
    openInNewTab(command[1].c_str());
    return true;
}

}  // namespace engine::platform
