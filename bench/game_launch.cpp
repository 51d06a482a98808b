// Launch and deal costs of the game, headless with the real assets and the
// software renderer the headless host draws with (a 640 x 1136 frame):
//   BM_LaunchToFirstFrame  a first launch (fresh store, empty picture and text
//                          caches) up to the first drawn frame of the table
//   BM_DealFrame           one drawn frame while the deal animation runs
// Both report the process's peak resident set size as "peak_rss_MB".
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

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
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 1136;

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The software surface and renderer the headless host draws into.
class SoftwareFrame {
  public:
    SoftwareFrame() {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_RGBA32);
        _sdl = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
        if (_sdl) _renderer = std::make_unique<engine::Renderer>(_sdl);
    }
    ~SoftwareFrame() {
        _renderer.reset();
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_surface) SDL_FreeSurface(_surface);
    }
    engine::Renderer* renderer() const { return _renderer.get(); }

  private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<engine::Renderer> _renderer;
};

// One installation: a fresh writable folder and store, as on a new phone.
class Installation {
  public:
    Installation() {
        char pattern[] = "/tmp/klondike-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        _dir = made ? made : "/tmp";
        engine::FileUtils::setWritablePath(_dir + "/");
        engine::KeyValueStore::getInstance().open(_dir + "/store.sqlite");
    }
    ~Installation() {
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

  private:
    std::string _dir;
};

void resetProcess() {
    engine::Engine::getInstance().reset();
    JsonManager::getInstance()->resetForTests();
    MusicManager::getInstance()->resetForTests();
    DataManager::getInstance()->resetForTests();
}

// The host's part of a launch, then the game's.
bool launch(engine::Renderer* renderer) {
    static bool loaded = false;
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

bool stepFrame() {
    bool drawn = engine::Engine::getInstance().stepFrame(kFrameTime);
    engine::Clock::advance(kFrameTime);
    return drawn;
}

MainScene* runningTable() {
    engine::Scene* scene = engine::Engine::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* table = dynamic_cast<MainScene*>(child)) return table;
    }
    return nullptr;
}

void setUpProcess() {
    engine::setLogSink([](const std::string&) {});  // the game's log lines are not what is measured
    engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
    engine::Clock::useVirtual(1700000000);
    engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    setUpProcess();
    SoftwareFrame frame;
    for (auto _ : state) {
        state.PauseTiming();
        resetProcess();
        engine::TextureCache::getInstance().clear();
        engine::TextCache::getInstance().clear();
        auto installation = std::make_unique<Installation>();
        state.ResumeTiming();

        if (!launch(frame.renderer())) {
            state.SkipWithError("launch failed");
            break;
        }
        int frames = 0;
        while (!stepFrame() && frames < 10) ++frames;

        state.PauseTiming();
        resetProcess();
        installation.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DealFrame(benchmark::State& state) {
    setUpProcess();
    SoftwareFrame frame;
    resetProcess();
    Installation installation;
    if (!launch(frame.renderer())) {
        state.SkipWithError("launch failed");
        return;
    }
    MainScene* table = runningTable();
    for (auto _ : state) {
        if (!table->isDealing()) {
            state.PauseTiming();
            table->againGame();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(stepFrame());
    }
    state.counters["peak_rss_MB"] = peakRssMegabytes();
    resetProcess();
}
BENCHMARK(BM_DealFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
