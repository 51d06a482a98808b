/*
 * Brings the game up for a host in a fixed order: file locations, language and links, then the
 * view, and last the library-load hook with the application it makes. Background and foreground
 * calls go to that same application instance and do nothing while there is none.
 */
#include "host/GameLaunch.h"

#include <memory>

#include "app/LibraryLoad.h"
#include "bridge/DesktopBridge.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Device.h"
#include "host/GameFiles.h"

namespace host {

void deliverLifecycle(bool background) {
    engine::Application* application = engine::Application::getInstance();
    if (!application) return;
    if (background) {
        application->applicationDidEnterBackground();
    } else {
        application->applicationWillEnterForeground();
    }
}

bool launchGame(const HostOptions& options, const std::string& dataDir) {
    // The folder search runs only when --assets was not given.
    engine::FileUtils::setAssetRoot(options.assetDir.empty() ? findGameFiles().assetDir : options.assetDir);
    engine::FileUtils::setWritablePath(dataDir);
    // Without --lang the device's own language stands.
    if (options.language) engine::Device::setLanguage(*options.language);
    bridge::DesktopBridge::setRateUrl(options.rateUrl);
    bridge::DesktopBridge::setMoreUrl(options.moreUrl);

    const engine::Size frame(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight));
    engine::Engine::getInstance().setView(std::make_unique<engine::View>(gameTitle(), frame));

    // The application instance is looked up after this hook, because a launch counts on the hook
    // to make it; a null instance afterwards ends the launch with a log line.
    appLibraryLoaded(nullptr);
    engine::Application* application = engine::Application::getInstance();
    if (!application) {
        engine::log("klondike: the game's library-load hook made no application");
        return false;
    }
    application->initGraphicsContextAttributes();
    if (!application->applicationDidFinishLaunching()) {
        engine::log("klondike: the game's launch failed");
        return false;
    }
    return true;
}

}  // namespace host
