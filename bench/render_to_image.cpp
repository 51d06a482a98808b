// The cost of a picture of the table, as the result dialog's share takes
// one: a 640 x 1136 engine::RenderTarget, begin, visit the running scene (the
// dealt table, booted headless with the real assets), end, saveToFile into
// the writable folder (a fresh temporary one).
//
//   BM_RenderToImage/jpeg      into "bench.jpg" with a target made once
//   BM_RenderToImage/png       the same as PNG, for comparison
//   BM_RenderToImage/jpeg_new  a new target each time: its first visit also
//                              makes a texture of every picture it draws
//
// Times are wall-clock (saving writes a file). Counters (per run; the
// aggregates take their median):
//   draw_median_ms  begin + visit + end (and, for jpeg_new, making the target)
//   save_median_ms  saveToFile
// (the time per iteration of jpeg_new also holds freeing the target)
//   file_kB         size of the picture written
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/LibraryLoad.h"
#include "audio/MusicManager.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/RenderTarget.h"
#include "engine/core/View.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"

#include "BenchGame.h"

namespace {

using namespace bench;

enum class Case { Jpeg, Png, JpegNewTarget };

// Launches the game as a host does and steps it until the deal has landed.
// No renderer is given to the engine: only the picture draws.
bool launchDealtTable() {
    static bool loaded = false;  // the library-load hook runs once per process
    engine::Engine& engine = engine::Engine::getInstance();
    engine.setView(std::make_unique<engine::View>("bench", engine::Size(kFrameWidth, kFrameHeight)));
    if (!loaded) {
        appLibraryLoaded(nullptr);
        loaded = true;
    }
    engine::Application* app = engine::Application::getInstance();
    app->initGraphicsContextAttributes();
    if (!app->applicationDidFinishLaunching()) return false;
    constexpr int kLimitFrames = 60 * 20;
    for (int i = 0; i < kLimitFrames; ++i) {
        engine.stepFrame(kFrameTime);
        engine::Clock::advance(kFrameTime);
        MainScene* table = runningTable();
        if (table && !table->isDealing()) return true;
    }
    return false;
}

using Stopwatch = std::chrono::steady_clock;

double millisecondsSince(Stopwatch::time_point start) {
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

// Draws the running scene into the target.
void drawPicture(engine::RenderTarget* target) {
    target->begin();
    target->visit(engine::Engine::getInstance().getRunningScene());
    target->end();
}

void BM_RenderToImage(benchmark::State& state, Case which) {
    engine::setLogSink([](const std::string&) {});  // the game's log lines are not what is measured
    engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
    engine::Clock::useVirtual(1700000000);
    engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
    resetProcess();
    auto installation = std::make_unique<Installation>();
    if (!launchDealtTable()) {
        state.SkipWithError("the table did not launch and deal");
        resetProcess();
        return;
    }
    const bool jpeg = which != Case::Png;
    const std::string fileName = jpeg ? "bench.jpg" : "bench.png";
    const auto format = jpeg ? engine::RenderTarget::Format::JPEG : engine::RenderTarget::Format::PNG;

    engine::RenderTarget* kept = engine::RenderTarget::create(kFrameWidth, kFrameHeight);
    if (!kept) {
        state.SkipWithError("no render target");
        resetProcess();
        return;
    }
    kept->retain();
    drawPicture(kept);  // the kept target's textures are made before measuring

    std::vector<double> drawTimes, saveTimes;
    bool saved = true;
    for (auto _ : state) {
        Stopwatch::time_point start = Stopwatch::now();
        engine::RenderTarget* target = kept;
        // A new target is held only by the pool, as a frame's own would be.
        if (which == Case::JpegNewTarget) target = engine::RenderTarget::create(kFrameWidth, kFrameHeight);
        drawPicture(target);
        drawTimes.push_back(millisecondsSince(start));
        Stopwatch::time_point saving = Stopwatch::now();
        saved = target->saveToFile(fileName, format) && saved;
        saveTimes.push_back(millisecondsSince(saving));
        if (target != kept) engine::AutoreleasePool::getInstance().drain();  // the frame's end frees it
    }
    if (!saved) state.SkipWithError("saveToFile failed");
    state.counters["draw_median_ms"] = median(drawTimes);
    state.counters["save_median_ms"] = median(saveTimes);
    std::error_code unknown;
    auto bytes = std::filesystem::file_size(installation->dir() + "/" + fileName, unknown);
    state.counters["file_kB"] = unknown ? 0 : bytes / 1024.0;

    kept->release();
    resetProcess();
    installation.reset();
}

#define PICTURE_BENCHMARK(label, which)               \
    BENCHMARK_CAPTURE(BM_RenderToImage, label, which) \
        ->Unit(benchmark::kMillisecond)               \
        ->UseRealTime()                               \
        ->Repetitions(5)                              \
        ->ReportAggregatesOnly(true)

PICTURE_BENCHMARK(jpeg, Case::Jpeg);
PICTURE_BENCHMARK(png, Case::Png);
PICTURE_BENCHMARK(jpeg_new, Case::JpegNewTarget);

}  // namespace

BENCHMARK_MAIN();
