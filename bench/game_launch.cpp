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
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"

#include "BenchGame.h"

namespace {

using namespace bench;

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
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
