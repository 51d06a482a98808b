// What the game benchmarks share: the headless host's software frame, a fresh
// installation (writable folder and store), and a launch of the real game with
// the real assets on the virtual clock, stepped frame by frame.
#pragma once

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/LibraryLoad.h"
#include "audio/MusicManager.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"

namespace bench {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 1136;

// The software surface and renderer the headless host draws into; with
// damage tracking (as the host draws) or redrawing every pixel of each frame.
class SoftwareFrame {
  public:
    explicit SoftwareFrame(bool damageTracking = true) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        _sdl = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
        if (_sdl) _renderer = std::make_unique<engine::Renderer>(_sdl, _surface);
        if (_renderer) _renderer->setDamageTracking(damageTracking);
    }
    ~SoftwareFrame() {
        _renderer.reset();  // before the SDL renderer it draws with
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_surface) SDL_FreeSurface(_surface);
    }
    engine::Renderer* renderer() const { return _renderer.get(); }

  private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<engine::Renderer> _renderer;
};

// A fresh writable folder and store, as on a new phone (optionally with a copy
// of another installation's store); removed at the end.
class Installation {
  public:
    explicit Installation(const std::string& copyStoreFrom = "") {
        char pattern[] = "/tmp/klondike-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        _dir = made ? made : "/tmp";
        if (!copyStoreFrom.empty()) {
            std::error_code ignored;
            std::filesystem::copy_file(copyStoreFrom, storePath(), ignored);
        }
        engine::FileUtils::setWritablePath(_dir + "/");
        engine::KeyValueStore::getInstance().open(storePath());
    }
    ~Installation() {
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    const std::string& dir() const { return _dir; }
    std::string storePath() const { return _dir + "/store.sqlite"; }

  private:
    std::string _dir;
};

// Once per benchmark process: real assets, a fixed clock, recorded audio, no log noise.
inline void setUpProcess() {
    engine::setLogSink([](const std::string&) {});  // the game's log lines are not what is measured
    engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
    engine::Clock::useVirtual(1700000000);
    engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
}

// Forgets the engine's scene and the game's singletons' memory, for the next launch.
inline void resetProcess() {
    engine::Engine::getInstance().reset();
    JsonManager::getInstance()->resetForTests();
    MusicManager::getInstance()->resetForTests();
    DataManager::getInstance()->resetForTests();
}

// The host's part of a launch, then the game's; renderer may be null (nothing drawn).
inline bool launch(engine::Renderer* renderer) {
    static bool loaded = false;  // the library-load hook runs once per process
    engine::Engine& engine = engine::Engine::getInstance();
    engine.setView(std::make_unique<engine::View>("bench", engine::Size(kFrameWidth, kFrameHeight)));
    engine.setRenderer(renderer);
    if (!loaded) {
        appLibraryLoaded(nullptr);
        loaded = true;
    }
    engine::Application* app = engine::Application::getInstance();
    app->initGraphicsContextAttributes();
    return app->applicationDidFinishLaunching();
}

// One frame of virtual time; true when it was drawn.
inline bool stepFrame() {
    bool drawn = engine::Engine::getInstance().stepFrame(kFrameTime);
    engine::Clock::advance(kFrameTime);
    return drawn;
}

inline void stepSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrameTime); ++i) stepFrame();
}

inline MainScene* runningTable() {
    engine::Scene* scene = engine::Engine::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* table = dynamic_cast<MainScene*>(child)) return table;
    }
    return nullptr;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace bench
