// The settings dialogs, headless with the real assets and the software
// renderer the headless host draws with (a 640 x 1136 frame), touches fed
// through the engine's touch dispatcher:
//   BM_SettingsOpenFrame  the settings button's touch end up to the end of the
//                         first frame that shows the dialog (building it: layout
//                         file, captions, pictures; then one drawn frame), timed
//                         alone; reports "median_ms", the first, cold opening as
//                         "first_ms", the dialog's building alone (the touch end) as
//                         "build_ms", and a redrawn frame of the bare table as "table_ms"
//   BM_HelpScrollFrame    one frame while a finger drags the help text up and down
//                         (arg 1 drawn, arg 0 the game's and engine's work alone)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "BenchGame.h"
#include "engine/readers/LayoutReader.h"
#include "engine/scene/FrameDirty.h"
#include "engine/ui/TouchDispatcher.h"
#include "ui/UIBaseLayer.h"

namespace {

using namespace bench;

constexpr int kSettingsTag = 101;
constexpr int kHelpTag = 102;
constexpr int kHelpButton = 705;
constexpr int kHelpTextArea = 601;

engine::TouchDispatcher& touches() { return engine::Engine::getInstance().getTouchDispatcher(); }
engine::Scene* scene() { return engine::Engine::getInstance().getRunningScene(); }

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

engine::Node* findByImage(engine::Node* node, const std::string& file) {
    if (node->imageFile() == file) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findByImage(child, file)) return found;
    }
    return nullptr;
}

void tap(const engine::Vec2& point) {
    touches().touchBegan(scene(), point);
    touches().touchEnded(point);
    stepSeconds(0.3f);  // past the dialogs' opening and closing animations
}

// A first launch (it deals at once), waited until the deal has landed.
class LaunchedTable {
  public:
    explicit LaunchedTable(bool draw) {
        setUpProcess();
        resetProcess();
        _installation = std::make_unique<Installation>();
        _ok = launch(draw ? _frame.renderer() : nullptr);
        stepSeconds(4);
        _ok = _ok && runningTable() != nullptr && !runningTable()->isDealing();
    }
    ~LaunchedTable() { resetProcess(); }
    bool ok() const { return _ok; }

  private:
    SoftwareFrame _frame;
    std::unique_ptr<Installation> _installation;
    bool _ok = false;
};

void BM_SettingsOpenFrame(benchmark::State& state) {
    LaunchedTable table(true);
    engine::Node* button = table.ok() ? findByImage(scene(), "ui_res/Bt_Set.png") : nullptr;
    if (button == nullptr) {
        state.SkipWithError("no dealt table");
        return;
    }
    const engine::Vec2 point = centreOf(button);
    std::vector<double> seconds, buildSeconds, tableSeconds;
    for (auto _ : state) {
        touches().touchBegan(scene(), point);
        const auto start = std::chrono::steady_clock::now();
        touches().touchEnded(point);
        const auto built = std::chrono::steady_clock::now();
        const bool drawn = stepFrame();
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
        buildSeconds.push_back(std::chrono::duration<double>(built - start).count());
        auto* dialog = dynamic_cast<UIBaseLayer*>(scene()->getChildByTag(kSettingsTag));
        if (!drawn || dialog == nullptr) {
            state.SkipWithError("the dialog was not opened and drawn");
            break;
        }
        dialog->close();
        stepFrame();
        engine::markFrameDirty();  // the same table again, for comparison
        const auto tableStart = std::chrono::steady_clock::now();
        stepFrame();
        tableSeconds.push_back(secondsSince(tableStart));
    }
    if (!seconds.empty()) {
        state.counters["first_ms"] = seconds.front() * 1000;
        state.counters["median_ms"] = median(seconds) * 1000;
        state.counters["build_ms"] = median(buildSeconds) * 1000;
        state.counters["table_ms"] = median(tableSeconds) * 1000;
    }
}
BENCHMARK(BM_SettingsOpenFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HelpScrollFrame(benchmark::State& state) {
    LaunchedTable table(state.range(0) == 1);
    engine::Node* button = table.ok() ? findByImage(scene(), "ui_res/Bt_Set.png") : nullptr;
    if (button == nullptr) {
        state.SkipWithError("no dealt table");
        return;
    }
    tap(centreOf(button));
    engine::Node* settings = scene()->getChildByTag(kSettingsTag);
    engine::Node* help = settings ? engine::findByTag(settings, kHelpButton) : nullptr;
    if (help == nullptr) {
        state.SkipWithError("no settings dialog");
        return;
    }
    tap(centreOf(help));
    engine::Node* helpDialog = scene()->getChildByTag(kHelpTag);
    engine::Node* area = helpDialog ? engine::findByTag(helpDialog, kHelpTextArea) : nullptr;
    if (area == nullptr) {
        state.SkipWithError("no help dialog");
        return;
    }
    const engine::Vec2 grab = centreOf(area);
    touches().touchBegan(scene(), grab);
    stepFrame();
    int frame = 0;
    for (auto _ : state) {
        // Up and down over 400 points, two points a frame at the turns and 8 in between.
        const float y = 200 * std::sin(static_cast<float>(frame++) * 0.03f);
        touches().touchMoved(grab + engine::Vec2(0, y));
        benchmark::DoNotOptimize(stepFrame());
    }
    touches().touchEnded(grab);
    stepFrame();
}
BENCHMARK(BM_HelpScrollFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
