// The cost of one drawn frame of the dealt table with the foundation glows
// burning, headless with the real assets and the software renderer the
// headless host draws with (a 640 x 1136 RGBA frame). Each measured frame is
// Engine::stepFrame with the frame marked changed first, so every frame draws.
//
//   BM_TableFrame                the dealt table alone (the reference)
//   BM_TableFrameShippedGlows    plus one glow from each shipped
//                                "animation/Glimmer_*.plist" at its foundation,
//                                as the game plays it when a card lands; these
//                                are short bursts, so each is started again as
//                                soon as the last one has burnt out
//   BM_TableFrameSustainedGlows  plus four glows with the shipped files' looks
//                                that never stop emitting and hold 60 live
//                                particles each: the heaviest steady load
//   BM_TableFrameIdleHint        the table after 21 s without a touch, when the
//                                automatic hint's glow pulses until the next
//                                touch (at 30 steps a second)
//   The frames above redraw every pixel. BM_TableFrameIdleHint/1 draws as the
//   host draws, only what changed, and measures the frames the glow's step
//   changed (the frames in between draw nothing).
//
// Counters (per benchmark run; the aggregates take their median):
//   frame_cpu_median_us  median thread CPU time of one frame
//   drawn                fraction of measured frames that were drawn (1 expected)
//   particles_mean       mean live particles per glow over the measured frames
//   particles_peak       most live particles one glow held in a frame
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LibraryLoad.h"
#include "audio/MusicManager.h"
#include "cards/EmptyPoker.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/FrameDirty.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"

#include "BenchGame.h"

namespace {

using namespace bench;

constexpr int kFirstFoundationSlot = 2;
constexpr int kGlowZOrder = 1;  // where the game adds its glows
constexpr int kSustainedParticles = 60;

// By suit, as the game picks them for a card landing on a foundation.
constexpr std::array<const char*, 4> kShippedGlows = {
    "animation/Glimmer_hongtao.plist",
    "animation/Glimmer_fangkuai.plist",
    "animation/Glimmer_heitao.plist",
    "animation/Glimmer_meihua.plist",
};

bool anyNodeRuns(engine::Node* node, int actionTag) {
    if (!node) return false;
    if (node->getNumberOfRunningActionsByTag(actionTag) > 0) return true;
    for (engine::Node* child : node->getChildren()) {
        if (anyNodeRuns(child, actionTag)) return true;
    }
    return false;
}

void collectSlots(engine::Node* node, std::vector<EmptyPoker*>& found) {
    if (!node) return;
    if (auto* slot = dynamic_cast<EmptyPoker*>(node)) found.push_back(slot);
    for (engine::Node* child : node->getChildren()) collectSlots(child, found);
}

// The centres of the four foundation slots in the table's own space, where
// the game places a landing card's glow.
std::optional<std::array<engine::Vec2, 4>> foundationPlaces(MainScene* table) {
    std::vector<EmptyPoker*> slots;
    collectSlots(table, slots);
    std::array<engine::Vec2, 4> places;
    int found = 0;
    for (EmptyPoker* slot : slots) {
        int foundation = slot->getRowPosition() - kFirstFoundationSlot;
        if (foundation < 0 || foundation >= 4) continue;
        const engine::Size& size = slot->getContentSize();
        places[foundation] =
            table->convertToNodeSpace(slot->convertToWorldSpace({size.width / 2, size.height / 2}));
        ++found;
    }
    if (found != 4) return std::nullopt;
    return places;
}

// The game booted as a host boots it, with its table dealt and at rest.
class DealtTable {
  public:
    explicit DealtTable(benchmark::State& state, bool damageTracking = false) : _frame(damageTracking) {
        engine::setLogSink([](const std::string&) {});  // the game's log lines are not what is measured
        engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
        engine::Clock::useVirtual(1700000000);
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        resetProcess();
        _installation = std::make_unique<Installation>();
        if (!_frame.renderer()) {
            state.SkipWithError("no software renderer");
            return;
        }
        if (!launch()) {
            state.SkipWithError("launch failed");
            return;
        }
        _table = runningTable();
        if (!_table || !waitForDeal()) {
            state.SkipWithError("the table did not finish dealing");
            _table = nullptr;
        }
    }
    ~DealtTable() {
        resetProcess();
        engine::Engine::getInstance().setRenderer(nullptr);
        _installation.reset();
    }
    MainScene* table() const { return _table; }
    const std::string& scratchDir() const { return _installation->dir(); }

  private:
    bool launch() { return bench::launch(_frame.renderer()); }
    // The deal flies every card in; after it the table only has its idle timers.
    bool waitForDeal() {
        constexpr int kLimitFrames = 60 * 20;
        for (int i = 0; i < kLimitFrames; ++i) {
            if (!_table->isDealing() && !anyNodeRuns(_table, MainScene::kDealActionTag)) return true;
            stepFrame();
        }
        return false;
    }

    SoftwareFrame _frame;
    std::unique_ptr<Installation> _installation;
    MainScene* _table = nullptr;
};

// One glow burning at a foundation; when it has burnt out (and removed
// itself) the next one is started there, as when cards keep landing.
class Glow {
  public:
    Glow(MainScene* table, std::string file, const engine::Vec2& place)
        : _table(table), _file(std::move(file)), _place(place) {}
    ~Glow() { drop(); }
    Glow(const Glow&) = delete;
    Glow& operator=(const Glow&) = delete;

    bool keepBurning() {
        if (_system && _system->getParent()) return true;
        drop();
        _system = engine::ParticleSystem::create(_file);
        if (!_system) return false;
        _system->retain();  // to see when it has removed itself
        _system->setPositionType(engine::ParticleSystem::PositionType::Grouped);
        _system->setAutoRemoveOnFinish(true);
        _system->setPosition(_place);
        _table->addChild(_system, kGlowZOrder);
        return true;
    }
    size_t liveParticles() const { return _system && _system->getParent() ? _system->getParticleCount() : 0; }

  private:
    void drop() {
        if (!_system) return;
        if (_system->getParent()) _system->removeFromParent();
        _system->release();
        _system = nullptr;
    }
    MainScene* _table;
    std::string _file;
    engine::Vec2 _place;
    engine::ParticleSystem* _system = nullptr;
};

// Replaces the value element that follows <key>name</key>.
bool replaceValue(std::string& plist, const std::string& key, const std::string& valueElement) {
    size_t at = plist.find("<key>" + key + "</key>");
    if (at == std::string::npos) return false;
    size_t begin = plist.find('<', at + key.size() + 11);
    size_t close = begin == std::string::npos ? std::string::npos : plist.find('>', begin);
    if (close == std::string::npos) return false;
    // A value is either <x/> or <x>...</x>.
    size_t end = plist[close - 1] == '/' ? close : plist.find('>', plist.find("</", close));
    if (end == std::string::npos) return false;
    plist.replace(begin, end - begin + 1, valueElement);
    return true;
}

// A copy of a shipped glow that emits without end, capped at `cap` live
// particles, written into `dir`; its picture still comes from the assets.
std::optional<std::string> writeSustainedCopy(const std::string& shipped, const std::string& dir, int cap) {
    std::optional<std::string> text = engine::FileUtils::getContents(shipped);
    if (!text) return std::nullopt;
    if (!replaceValue(*text, "duration", "<real>-1</real>") ||
        !replaceValue(*text, "maxParticles", "<integer>" + std::to_string(cap) + "</integer>")) {
        return std::nullopt;
    }
    std::string path = dir + "/" + std::filesystem::path(shipped).filename().string();
    std::ofstream(path, std::ios::binary) << *text;
    return path;
}

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

bool showsPicture(engine::Node* node, const std::string& file) {
    if (!node) return false;
    if (node->imageFile() == file) return true;
    for (engine::Node* child : node->getChildren()) {
        if (showsPicture(child, file)) return true;
    }
    return false;
}

// Steps the untouched table until the automatic hint's glow shows; false if it never does.
bool waitForIdleHint(MainScene* table) {
    constexpr int kLimitFrames = 60 * 30;
    for (int i = 0; i < kLimitFrames; ++i) {
        if (showsPicture(table, "animation/Glimmer_huangdi.png")) return true;
        stepFrame();
    }
    return false;
}

enum class Idle { Fresh, AfterHint };

// Measures drawn frames of the table with the given glows (none, shipped, sustained).
void measureFrames(benchmark::State& state, const std::vector<std::string>& glowFiles,
                   Idle idle = Idle::Fresh, bool damageTracking = false) {
    DealtTable dealt(state, damageTracking);
    MainScene* table = dealt.table();
    if (!table) return;
    if (idle == Idle::AfterHint && !waitForIdleHint(table)) {
        state.SkipWithError("the automatic hint did not show");
        return;
    }
    std::optional<std::array<engine::Vec2, 4>> places = foundationPlaces(table);
    if (!places) {
        state.SkipWithError("the four foundation slots were not found");
        return;
    }
    std::vector<std::unique_ptr<Glow>> glows;
    for (size_t i = 0; i < glowFiles.size(); ++i) {
        glows.push_back(std::make_unique<Glow>(table, glowFiles[i], (*places)[i % 4]));
        if (!glows.back()->keepBurning()) {
            state.SkipWithError(("cannot load " + glowFiles[i]).c_str());
            return;
        }
    }
    // Let the glows fill up before measuring.
    for (int i = 0; i < 60; ++i) {
        for (auto& glow : glows) glow->keepBurning();
        stepFrame();
    }

    std::vector<double> frameTimes;
    double particleSum = 0;
    size_t particlePeak = 0;
    int64_t drawn = 0;
    const engine::Renderer* renderer = engine::Engine::getInstance().getRenderer();
    for (auto _ : state) {
        for (auto& glow : glows) glow->keepBurning();
        if (!damageTracking) engine::markFrameDirty();  // the change that makes this frame draw
        double before = threadCpuMicroseconds();
        const bool drew = stepFrame() && (!damageTracking || renderer->lastDrawCalls() > 0);
        const double spent = threadCpuMicroseconds() - before;
        drawn += drew ? 1 : 0;
        if (drew) frameTimes.push_back(spent);
        for (auto& glow : glows) {
            particleSum += glow->liveParticles();
            particlePeak = std::max(particlePeak, glow->liveParticles());
        }
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["frame_cpu_median_us"] = median(frameTimes);
    state.counters["drawn"] = frames > 0 ? drawn / frames : 0;
    if (!glows.empty() && frames > 0) {
        state.counters["particles_mean"] = particleSum / (frames * glows.size());
        state.counters["particles_peak"] = static_cast<double>(particlePeak);
    }
    glows.clear();  // before the table goes
}

void BM_TableFrame(benchmark::State& state) { measureFrames(state, {}); }

void BM_TableFrameIdleHint(benchmark::State& state) {
    measureFrames(state, {}, Idle::AfterHint, state.range(0) == 1);
}

void BM_TableFrameShippedGlows(benchmark::State& state) {
    measureFrames(state, {kShippedGlows.begin(), kShippedGlows.end()});
}

void BM_TableFrameSustainedGlows(benchmark::State& state) {
    char pattern[] = "/tmp/klondike-glows-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string dir = made;
    engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);  // to read the shipped files
    std::vector<std::string> files;
    for (const char* shipped : kShippedGlows) {
        if (std::optional<std::string> copy = writeSustainedCopy(shipped, dir, kSustainedParticles)) {
            files.push_back(*copy);
        }
    }
    if (files.size() == kShippedGlows.size()) {
        measureFrames(state, files);
    } else {
        state.SkipWithError("the shipped glow files could not be rewritten");
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

#define FRAME_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)

FRAME_BENCHMARK(BM_TableFrame);
FRAME_BENCHMARK(BM_TableFrameShippedGlows);
FRAME_BENCHMARK(BM_TableFrameSustainedGlows);
FRAME_BENCHMARK(BM_TableFrameIdleHint)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
