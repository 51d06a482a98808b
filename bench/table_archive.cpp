// The saved game and undo, headless with the real assets and the software
// renderer of the headless host (a 640 x 1136 frame):
//   BM_BackgroundSave          the archive callback as the background runs it
//                              (DataManager::submitArchieveData: one store
//                              transaction with every pile, the deck order, the
//                              counters); reports the keys written as "keys"
//   BM_LaunchToRestoredFrame   a launch on a saved game (a copy of a store
//                              holding one) up to the first drawn frame of the
//                              restored table
//   BM_UndoTouch               one touch on the undo button, from the touch
//                              began to the end of its handling: the step is
//                              taken back and gone from the store when it
//                              returns (the card's 0.1 s flight is not counted)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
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

engine::Node* findNode(engine::Node* root, const std::function<bool(engine::Node*)>& accept) {
    if (!root) return nullptr;
    if (accept(root)) return root;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = findNode(child, accept)) return found;
    }
    return nullptr;
}

engine::Scene* runningScene() { return engine::Engine::getInstance().getRunningScene(); }

MainScene* runningTable() {
    return dynamic_cast<MainScene*>(findNode(
        runningScene(), [](engine::Node* node) { return dynamic_cast<MainScene*>(node) != nullptr; }));
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void tap(const engine::Vec2& point) {
    engine::TouchDispatcher& touches = engine::Engine::getInstance().getTouchDispatcher();
    touches.touchBegan(runningScene(), point);
    touches.touchEnded(point);
}

// A first launch that deals, then `draws` cards turned from the stock.
MainScene* launchAndPlay(engine::Renderer* renderer, int draws) {
    if (!launch(renderer)) return nullptr;
    stepSeconds(3);
    MainScene* table = runningTable();
    for (int i = 0; table && i < draws && !table->getBeganVector().empty(); ++i) {
        tap(centreOf(table->getBeganVector().front()));
        stepSeconds(0.5f);
    }
    return table;
}

void BM_BackgroundSave(benchmark::State& state) {
    setUpProcess();
    SoftwareFrame frame;
    resetProcess();
    Installation installation;
    if (!launchAndPlay(frame.renderer(), 8)) {
        state.SkipWithError("launch failed");
        return;
    }
    for (auto _ : state) DataManager::getInstance()->submitArchieveData();
    // Per save: two keys per card, 13 pile counts, the flag, 52 deck positions, 5 counters.
    state.counters["keys"] = 2 * 52 + 13 + 1 + 52 + 5;
    resetProcess();
}
BENCHMARK(BM_BackgroundSave)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LaunchToRestoredFrame(benchmark::State& state) {
    setUpProcess();
    SoftwareFrame frame;
    // The saved game every launch starts from.
    char pattern[] = "/tmp/klondike-bench-saved-XXXXXX";
    const std::string savedDir = mkdtemp(pattern) ? pattern : "/tmp";
    const std::string savedStore = savedDir + "/store.sqlite";
    {
        resetProcess();
        Installation installation;
        if (!launchAndPlay(frame.renderer(), 10)) {
            state.SkipWithError("launch failed");
            return;
        }
        engine::Application::getInstance()->applicationDidEnterBackground();
        resetProcess();
        engine::KeyValueStore::getInstance().close();  // everything in the main file
        std::error_code ignored;
        std::filesystem::copy_file(installation.storePath(), savedStore, ignored);
    }
    for (auto _ : state) {
        state.PauseTiming();
        resetProcess();
        engine::TextureCache::getInstance().clear();
        engine::TextCache::getInstance().clear();
        auto installation = std::make_unique<Installation>(savedStore);
        state.ResumeTiming();

        if (!launch(frame.renderer())) {
            state.SkipWithError("launch failed");
            break;
        }
        int frames = 0;
        while (!stepFrame() && frames < 10) ++frames;

        state.PauseTiming();
        const MainScene* table = runningTable();
        if (!table || table->getPokerVector().size() != 52 || table->isDealing()) {
            state.SkipWithError("the saved game was not restored");
            break;
        }
        resetProcess();
        installation.reset();
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(savedDir, ignored);
}
BENCHMARK(BM_LaunchToRestoredFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_UndoTouch(benchmark::State& state) {
    setUpProcess();
    SoftwareFrame frame;
    resetProcess();
    Installation installation;
    MainScene* table = launchAndPlay(frame.renderer(), 0);
    engine::Node* undo = findNode(
        runningScene(), [](engine::Node* node) { return node->imageFile() == "ui_res/Bt_CheXiao.png"; });
    if (!table || !undo) {
        state.SkipWithError("launch failed");
        return;
    }
    const engine::Vec2 undoPoint = centreOf(undo);
    DataManager* data = DataManager::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        if (table->getBeganVector().empty()) table->againGame(), stepSeconds(3);
        tap(centreOf(table->getBeganVector().front()));
        stepSeconds(0.5f);
        const int steps = data->getCurStepsIdx();
        state.ResumeTiming();

        tap(undoPoint);

        state.PauseTiming();
        if (data->getCurStepsIdx() != steps - 1) {
            state.SkipWithError("the undo did not take its step");
            break;
        }
        stepSeconds(0.3f);
        state.ResumeTiming();
    }
    resetProcess();
}
// Each undo needs a draw and the frames of two flights around it (untimed): a fixed count keeps the run
// short.
BENCHMARK(BM_UndoTouch)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
