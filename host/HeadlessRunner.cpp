#include "host/HeadlessRunner.h"

#include <SDL.h>

#include <chrono>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"

namespace host {

namespace {

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

bool HeadlessRunner::prepare(const HostOptions& options) {
    // Nothing here needs a display; should any SDL part ask for video, it gets none.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Clock::useVirtual(options.now.value_or(realNow()));
    engine::Device::setUrlOpener([](const std::vector<std::string>& argv) {
        engine::log("klondike: headless, not opening %s", argv.empty() ? "" : argv.back().c_str());
        return true;
    });
    if (!_surface.create(options.frameWidth, options.frameHeight)) return false;
    engine::Engine::getInstance().setRenderer(_surface.renderer());
    return true;
}

void HeadlessRunner::runFrames(long count) {
    engine::Engine& engine = engine::Engine::getInstance();
    for (long frame = 0; frame < count && !engine.hasEnded(); ++frame) {
        // The wall clock goes on while the app is in the background, even though no frame is stepped.
        engine::Clock::advance(kFrameSeconds);
        engine.stepFrame(kFrameSeconds);
    }
}

void HeadlessRunner::saveScreenshot(const std::string& path) {
    engine::Engine::getInstance().drawNow();
    _surface.savePng(path);
}

}  // namespace host
