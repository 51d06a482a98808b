// The frames of a whole win, headless with the real assets and the software
// renderer the headless host draws with (640 x 1136). A saved game with every
// card face up in the columns is restored, so the table finds it won at once
// and flies all 52 cards home (52 glows), dims the table, plays the end
// animation and slides the result dialog in. Every frame is the game's own
// (nothing is forced to draw), from the win to 0.5 s after the slide ended.
// The repetitions share one renderer: the first is the first win of the
// process, the next ones later wins (their pictures already made once).
//
// Counters (per run of one whole win; the aggregates take their median):
//   frame_cpu_median_us  median thread CPU time of one frame
//   frame_cpu_worst_us   the most expensive frame
//   worst_phase          where it fell: 1 cascade, 2 end animation, 3 dialog
//   cascade_median_us, end_animation_median_us, dialog_median_us  the median of each phase
//   land_to_dialog_s     virtual time from the last card landing to the dialog's first frame
//   land_to_dialog_cpu_ms  CPU time of the frames in between
//   movement             the end movement played (1, 2 or 3)
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "cards/BasePoker.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/scene/Scene.h"
#include "model/CardIds.h"
#include "ui/UIOver.h"

namespace {

using namespace bench;

constexpr int kColumns = 7;
constexpr int kFirstColumnSlot = 6;

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// Every card face up in the columns, as play can leave them: four runs from
// king to ace in alternating colours, three of them split after the seven, so
// all seven columns hold cards; nothing on the foundations.
void writeWonGame() {
    DataManager* data = DataManager::getInstance();
    constexpr int kHeart = 0, kDiamond = 1, kSpade = 2, kClub = 3;
    // The suit of each run's odd ranks, and of its even ranks.
    constexpr int kRunSuits[4][2] = {
        {kHeart, kSpade}, {kDiamond, kClub}, {kSpade, kHeart}, {kClub, kDiamond}};
    std::vector<std::vector<int>> columns(kColumns);
    for (int run = 0; run < 4; ++run) {
        for (int rank = 13; rank >= 1; --rank) {
            const int column = run < 3 && rank <= 6 ? 4 + run : run;
            columns[column].push_back(cardids::idOf(kRunSuits[run][rank % 2 == 0], rank));
        }
    }
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) data->setMaxVectorNumber(slot, 0);
    for (int c = 0; c < kColumns; ++c) {
        const std::vector<int>& pile = columns[c];
        for (size_t i = 0; i < pile.size(); ++i)
            data->setArchieveData(kFirstColumnSlot + c, static_cast<int>(i), pile[i], true);
        data->setMaxVectorNumber(kFirstColumnSlot + c, static_cast<int>(pile.size()));
    }
    for (int i = 0; i < BasePoker::kCardCount; ++i) data->setArchieveOrder(i, i);
    data->setArchieveSucessBool(true);
    data->setFirstEnterGame(false);
    data->setCurScore(100);
    data->setCurPlayTime(200);
}

bool allHome(MainScene* table) {
    for (BasePoker* poker : table->getPokerVector()) {
        if (!BasePoker::isFoundationSlot(poker->getRowPosition()) || poker->getNumberOfRunningActions() > 0)
            return false;
    }
    return true;
}

// The movement the end animation under the table plays; 0 when there is none.
int endMovement(engine::Node* node) {
    if (auto* animation = dynamic_cast<engine::SkeletalAnimation*>(node))
        return animation->isPlaying() ? std::atoi(animation->currentMovement().c_str()) : 0;
    for (engine::Node* child : node->getChildren()) {
        if (int movement = endMovement(child)) return movement;
    }
    return 0;
}

UIOver* resultDialog() {
    engine::Scene* scene = engine::Engine::getInstance().getRunningScene();
    return scene ? dynamic_cast<UIOver*>(scene->getChildByTag(UIOver::kDialogTag)) : nullptr;
}

void BM_WinSequenceFrames(benchmark::State& state) {
    setUpProcess();
    // One renderer for the process, as the player's window has: the first
    // repetition is the first win of a process, the others later wins.
    static auto* processFrame = new SoftwareFrame();
    SoftwareFrame& frame = *processFrame;
    if (!frame.renderer()) {
        state.SkipWithError("no software renderer");
        return;
    }
    // As the headless host draws: only what changed.
    frame.renderer()->setDamageTracking(true);
    std::vector<double> allFrames;
    std::vector<double> phaseFrames[3];
    double worst = 0;
    int worstPhase = 0;
    double landToDialog = 0, landToDialogCpu = 0;
    int movement = 0;
    // Each repetition plays the end movement its own seed picks, the same in every build.
    static long repetition = 0;
    srand48(repetition++);
    for (auto _ : state) {
        resetProcess();
        Installation installation;
        writeWonGame();
        if (!launch(frame.renderer())) {
            state.SkipWithError("launch failed");
            break;
        }
        MainScene* table = runningTable();
        int phase = 1;
        int framesAfterSlide = -1;
        double landedAt = -1, landedCpu = 0;
        // The launch that restores the won game is not part of the win: from the frame that finds it won.
        while (table && table->isRunning()) stepFrame();
        for (int i = 0; i < 60 * 20 && table && framesAfterSlide < 30; ++i) {
            const double before = threadCpuMicroseconds();
            stepFrame();
            const double cpu = threadCpuMicroseconds() - before;
            allFrames.push_back(cpu);
            phaseFrames[phase - 1].push_back(cpu);
            if (cpu > worst) {
                worst = cpu;
                worstPhase = phase;
            }
            if (phase == 1 && allHome(table)) {
                phase = 2;
                landedAt = engine::Engine::getInstance().getTotalTime();
            } else if (phase == 2) {
                landedCpu += cpu;
                if (movement == 0) movement = endMovement(table);
                if (UIOver* dialog = resultDialog()) {
                    phase = 3;
                    landToDialog = engine::Engine::getInstance().getTotalTime() - landedAt;
                    landToDialogCpu = landedCpu / 1000;
                    (void)dialog;
                }
            } else if (phase == 3 && framesAfterSlide < 0) {
                UIOver* dialog = resultDialog();
                if (dialog && dialog->getPanel()->getNumberOfRunningActionsByTag(UIOver::kSlideTag) == 0)
                    framesAfterSlide = 0;
            } else if (framesAfterSlide >= 0) {
                ++framesAfterSlide;
            }
        }
        if (phase != 3) state.SkipWithError("the result dialog did not open");
        resetProcess();
    }
    state.counters["frame_cpu_median_us"] = median(allFrames);
    state.counters["frame_cpu_worst_us"] = worst;
    state.counters["cascade_median_us"] = median(phaseFrames[0]);
    state.counters["end_animation_median_us"] = median(phaseFrames[1]);
    state.counters["dialog_median_us"] = median(phaseFrames[2]);
    state.counters["worst_phase"] = worstPhase;
    state.counters["land_to_dialog_s"] = landToDialog;
    state.counters["land_to_dialog_cpu_ms"] = landToDialogCpu;
    state.counters["movement"] = movement;
    engine::Engine::getInstance().setRenderer(nullptr);
}

BENCHMARK(BM_WinSequenceFrames)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
