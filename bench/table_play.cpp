// Play costs of the table, headless with the real assets and the software
// renderer the headless host draws with (a 640 x 1136 frame), touches fed
// through the engine's touch dispatcher:
//   BM_DragRunFrame      one frame while a run of three cards follows the finger
//   BM_FlightFrame       one frame while a refused drag flies back
//                        (both: arg 2 drawn as the host draws, only what changed;
//                        arg 1 every pixel of each frame redrawn; arg 0 the game's
//                        and engine's work alone, without a renderer)
//   BM_TouchEndToCommit  the touch's end of a tap up to the committed move (rule
//                        checks, relinking, the undo step and counters in the store),
//                        timed alone; arg 0: an ace between two empty foundations
//                        (the first rule), arg 1: a 7 between two black 8s (the last
//                        rule, after scanning all cards); reports "median_ms"
//   BM_LongGameCommits   one deal played for 20,000 taps (the ace of hearts moving
//                        between two foundations: each a committed move with its undo
//                        step and the table's snapshot): "worst_ms" the worst touch-end
//                        commit (goal < 2 ms), "median_ms" the worst median of a stretch
//                        of 1,000, "over_2ms" how many took longer than the goal (on a
//                        loaded machine a few are the scheduler's; "over_2ms_cpu" counts
//                        by the thread's CPU time alone), "mb_per_10k" the
//                        resident memory's growth per 10,000
//                        taps after the first 1,000 (goal < 2 MB)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/LibraryLoad.h"
#include "audio/MusicManager.h"
#include "cards/Poker.h"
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
#include "engine/ui/TouchDispatcher.h"
#include "model/CardIds.h"
#include "table/MainScene.h"

#include "BenchGame.h"

namespace {

using namespace bench;

using cardids::club;
using cardids::diamond;
using cardids::heart;
using cardids::spade;

// The column tops of the measured position (column 0 first), the rest of the
// deck in any order. Deal index k is deal position 51 - k, and column c's
// top is the first card of row c: index 0, 7, 13, 18, 22, 25, 27.
std::vector<int> deckOrderWithTops(const std::vector<int>& tops) {
    const int topIndex[7] = {0, 7, 13, 18, 22, 25, 27};
    std::vector<int> order(52, -1);
    std::vector<bool> used(52, false);
    for (size_t c = 0; c < tops.size(); ++c) {
        order[51 - topIndex[c]] = tops[c];
        used[tops[c]] = true;
    }
    int next = 51;
    for (int& id : order) {
        if (id >= 0) continue;
        while (used[next]) --next;
        id = next;
        used[next] = true;
    }
    return order;
}

// One launched game on a fresh installation, dealt from a chosen deck order
// through the start panel, as a player would after a launch.
class PlayedTable {
  public:
    enum Drawing { kNone = 0, kWhole = 1, kDamaged = 2 };
    explicit PlayedTable(const std::vector<int>& tops, int drawing = kDamaged)
        : _draw(drawing != kNone), _frame(drawing == kDamaged) {
        char pattern[] = "/tmp/klondike-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        _dir = made ? made : "/tmp";
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
        engine::FileUtils::setWritablePath(_dir + "/");
        engine::Clock::useVirtual(1700000000);
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        resetProcess();
        engine::KeyValueStore::getInstance().open(_dir + "/store.sqlite");
        DataManager* data = DataManager::getInstance();
        data->setFirstEnterGame(false);
        const std::vector<int> order = deckOrderWithTops(tops);
        for (int i = 0; i < 52; ++i) data->setArchieveOrder(i, order[i]);
        _ok = launch() && dealFromStartPanel();
    }
    ~PlayedTable() {
        resetProcess();
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    bool ok() const { return _ok; }
    MainScene* table() const { return _table; }
    Poker* card(int id) const {
        for (BasePoker* poker : _table->getPokerVector()) {
            if (poker->getID() == id) return dynamic_cast<Poker*>(poker);
        }
        return nullptr;
    }
    engine::TouchDispatcher& touches() const { return engine::Engine::getInstance().getTouchDispatcher(); }
    engine::Scene* scene() const { return engine::Engine::getInstance().getRunningScene(); }

    bool step() {
        bool drawn = engine::Engine::getInstance().stepFrame(kFrameTime);
        engine::Clock::advance(kFrameTime);
        return drawn;
    }
    // Frames until no card runs an action and the touch mask is off.
    void settle() {
        for (int i = 0; i < 600 && busy(); ++i) step();
    }
    void tap(const engine::Vec2& point) {
        touches().touchBegan(scene(), point);
        touches().touchEnded(point);
        step();
        settle();
    }
    // Where a card shows: its strip above the card lying on it, else its centre.
    static engine::Vec2 visiblePoint(const BasePoker* poker) {
        engine::Vec2 point = poker->getPosition();
        if (poker->getNextPoker()) point.y += poker->getContentSize().height / 2 - 6;
        return point;
    }

  private:
    static void resetProcess() {
        engine::Engine::getInstance().reset();
        JsonManager::getInstance()->resetForTests();
        MusicManager::getInstance()->resetForTests();
        DataManager::getInstance()->resetForTests();
    }

    bool launch() {
        static bool loaded = false;
        engine::Engine& engine = engine::Engine::getInstance();
        engine.setView(std::make_unique<engine::View>("bench", engine::Size(kFrameWidth, kFrameHeight)));
        engine.setRenderer(_draw ? _frame.renderer() : nullptr);
        if (!loaded) {
            appLibraryLoaded(nullptr);
            loaded = true;
        }
        engine::Application* app = engine::Application::getInstance();
        app->initGraphicsContextAttributes();
        if (!app->applicationDidFinishLaunching()) return false;
        step();
        for (engine::Node* child : scene()->getChildren()) {
            if (auto* found = dynamic_cast<MainScene*>(child)) _table = found;
        }
        return _table != nullptr;
    }

    bool dealFromStartPanel() {
        engine::Node* start = findByImage(scene(), "ui_res/Bt_Replay.png");
        if (!start) return false;
        tap(start->convertToWorldSpace(
            {start->getContentSize().width / 2, start->getContentSize().height / 2}));
        for (int i = 0; i < 20; ++i) step();
        engine::Node* sameDeal = findByImage(scene(), "ui_res/Bt_Kuang1.png");
        if (!sameDeal) return false;
        tap(sameDeal->convertToWorldSpace(
            {sameDeal->getContentSize().width / 2, sameDeal->getContentSize().height / 2}));
        for (int i = 0; i < 600 && _table->isDealing(); ++i) step();
        settle();
        for (int i = 0; i < 20; ++i) step();  // the start panel's fade
        return !_table->isDealing() && _table->getBeganVector().size() == 24;
    }

    bool busy() const {
        if (_table->getTouchMask()->isTouchEnabled()) return true;
        for (BasePoker* poker : _table->getPokerVector()) {
            if (poker->getNumberOfRunningActions() > 0) return true;
        }
        return false;
    }

    static engine::Node* findByImage(engine::Node* node, const std::string& file) {
        if (node->imageFile() == file) return node;
        for (engine::Node* child : node->getChildren()) {
            if (engine::Node* found = findByImage(child, file)) return found;
        }
        return nullptr;
    }

    bool _draw;
    SoftwareFrame _frame;
    std::string _dir;
    MainScene* _table = nullptr;
    bool _ok = false;
};

// Column 3 ends up with the 9 of diamonds, the 8 of spades and the 7 of hearts face up.
std::vector<int> runPosition() {
    return {diamond(13), spade(8), heart(7), diamond(9), club(13), heart(13), spade(13)};
}

void BM_DragRunFrame(benchmark::State& state) {
    PlayedTable play(runPosition(), int(state.range(0)));
    if (!play.ok()) {
        state.SkipWithError("the deal did not finish");
        return;
    }
    play.tap(PlayedTable::visiblePoint(play.card(heart(7))));  // onto the 8 of spades
    play.tap(PlayedTable::visiblePoint(play.card(spade(8))));  // the pair onto the 9 of diamonds
    Poker* nine = play.card(diamond(9));
    if (!nine || !nine->getNextPoker() || !nine->getNextPoker()->getNextPoker()) {
        state.SkipWithError("the run was not built");
        return;
    }
    const engine::Vec2 grab = PlayedTable::visiblePoint(nine);
    play.touches().touchBegan(play.scene(), grab);
    play.step();
    int frame = 0;
    for (auto _ : state) {
        // A slow circle around the pick-up point: a new place every frame.
        const float angle = static_cast<float>(frame++) * 0.05f;
        play.touches().touchMoved(grab + engine::Vec2(120 * std::cos(angle), 120 * std::sin(angle) - 120));
        benchmark::DoNotOptimize(play.step());
    }
    play.touches().touchEnded(grab);
    play.step();
    play.settle();
}
BENCHMARK(BM_DragRunFrame)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FlightFrame(benchmark::State& state) {
    PlayedTable play(runPosition(), int(state.range(0)));
    if (!play.ok()) {
        state.SkipWithError("the deal did not finish");
        return;
    }
    Poker* seven = play.card(heart(7));
    const engine::Vec2 home = seven->getPosition();
    for (auto _ : state) {
        if (!play.table()->getTouchMask()->isTouchEnabled()) {
            // A drag 500 units down onto the bare table is refused and flies back (0.25 s).
            state.PauseTiming();
            play.touches().touchBegan(play.scene(), home);
            play.touches().touchMoved(home + engine::Vec2(0, -500));
            play.touches().touchEnded(home + engine::Vec2(0, -500));
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(play.step());
    }
}
BENCHMARK(BM_FlightFrame)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_TouchEndToCommit(benchmark::State& state) {
    const bool lastRule = state.range(0) == 1;
    // Arg 0: the ace of hearts alone in column 0 goes to a foundation and then
    // shuttles between the first two. Arg 1: the 7 of hearts shuttles between
    // the black 8s of columns 3 and 4.
    const std::vector<int> tops =
        lastRule
            ? std::vector<int>{diamond(13), heart(13), heart(7), spade(8), club(8), heart(12), diamond(12)}
            : std::vector<int>{heart(1), heart(13), spade(13), club(13), diamond(12), heart(12), club(11)};
    PlayedTable play(tops);
    if (!play.ok()) {
        state.SkipWithError("the deal did not finish");
        return;
    }
    Poker* moving = play.card(lastRule ? heart(7) : heart(1));
    std::vector<double> seconds;
    for (auto _ : state) {
        const engine::Vec2 point = PlayedTable::visiblePoint(moving);
        const int movesBefore = DataManager::getInstance()->getCurMoveTimes();
        play.touches().touchBegan(play.scene(), point);
        const auto start = std::chrono::steady_clock::now();
        play.touches().touchEnded(point);
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
        if (DataManager::getInstance()->getCurMoveTimes() != movesBefore + 1) {
            state.SkipWithError("the tap did not commit a move");
            break;
        }
        play.step();
        play.settle();
    }
    if (!seconds.empty()) {
        std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
        state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
    }
}
BENCHMARK(BM_TouchEndToCommit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The CPU time of this thread: a commit's own cost, without the time the
// scheduler gave the core to others.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The resident memory of the process in megabytes.
double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_LongGameCommits(benchmark::State& state) {
    const int taps = static_cast<int>(state.range(0));
    constexpr int kStretch = 1000;
    PlayedTable play({heart(1), heart(13), spade(13), club(13), diamond(12), heart(12), club(11)},
                     PlayedTable::kNone);
    if (!play.ok()) {
        state.SkipWithError("the deal did not finish");
        return;
    }
    Poker* ace = play.card(heart(1));
    for (auto _ : state) {
        double worst = 0, stretchWorst = 0, worstOfStretchMedians = 0;
        double residentAfterFirst = 0;
        int slow = 0, slowOnCpu = 0;
        std::vector<double> stretch;
        for (int tap = 1; tap <= taps; ++tap) {
            const engine::Vec2 point = PlayedTable::visiblePoint(ace);
            play.touches().touchBegan(play.scene(), point);
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMilliseconds();
            play.touches().touchEnded(point);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowOnCpu += threadCpuMilliseconds() - cpuStart > 2 ? 1 : 0;
            stretch.push_back(ms);
            slow += ms > 2 ? 1 : 0;
            stretchWorst = std::max(stretchWorst, ms);
            play.step();
            play.settle();
            if (tap % kStretch != 0) continue;
            worst = std::max(worst, stretchWorst);
            std::nth_element(stretch.begin(), stretch.begin() + stretch.size() / 2, stretch.end());
            worstOfStretchMedians = std::max(worstOfStretchMedians, stretch[stretch.size() / 2]);
            stretch.clear();
            stretchWorst = 0;
            if (tap == kStretch) residentAfterFirst = residentMegabytes();
        }
        state.counters["worst_ms"] = worst;
        state.counters["median_ms"] = worstOfStretchMedians;
        if (taps > kStretch)
            state.counters["mb_per_10k"] =
                (residentMegabytes() - residentAfterFirst) * 10000.0 / static_cast<double>(taps - kStretch);
        state.counters["over_2ms"] = slow;
        state.counters["over_2ms_cpu"] = slowOnCpu;
    }
}
BENCHMARK(BM_LongGameCommits)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
