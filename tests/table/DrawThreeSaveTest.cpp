// Draw three across saves and relaunches: the cycle order (which three-card
// draws turn the waste into) survives a restart, a draw caught half-landed is
// saved whole as not made, undo of a draw and of a recycle gives back exactly
// the piles before it, and the stock slot under the stock takes a touch only
// once the stock is empty and its last draw has landed. Ends with random play
// checked after every step against a plain model of the stock and waste.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "GameHarness.h"
#include "data/DataManager.h"
#include "engine/core/Application.h"

namespace {

using namespace table_test;

constexpr const char* kUndoButton = "ui_res/Bt_CheXiao.png";

void toBackground() { engine::Application::getInstance()->applicationDidEnterBackground(); }

std::vector<int> ids(const std::vector<BasePoker*>& cards) {
    std::vector<int> out;
    for (BasePoker* poker : cards) out.push_back(poker->getID());
    return out;
}

std::vector<engine::Vec2> places(const std::vector<BasePoker*>& cards) {
    std::vector<engine::Vec2> out;
    for (BasePoker* poker : cards) out.push_back(poker->getPosition());
    return out;
}

// Records stored for the saved game, over all thirteen piles.
int savedRecords() {
    int count = 0;
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot)
        count += DataManager::getInstance()->getMaxVectorNumber(slot);
    return count;
}

class DrawThree : public ::testing::Test {
  protected:
    // A first launch in draw three: it deals at once.
    void SetUp() override {
        DataManager::getInstance()->setFlipMode(FLIP_THREE_CARDS);
        game.launch();
        ASSERT_TRUE(game.waitForDeal());
    }
    MainScene* table() const { return game.table(); }
    std::vector<int> stock() const { return ids(table()->getBeganVector()); }
    std::vector<int> waste() const { return ids(table()->getDealVector()); }
    void draw() {
        game.tap(table()->getBeganVector().front());
        ASSERT_TRUE(game.settle());
    }
    void drawAll() {
        while (!table()->getBeganVector().empty()) draw();
    }
    void recycle() {
        game.tap(game.slot(0));
        ASSERT_TRUE(game.settle());
    }
    void undo() {
        game.tap(game.findByImage(kUndoButton));
        ASSERT_TRUE(game.settle());
    }
    void relaunch() {
        toBackground();
        game.relaunch();
        ASSERT_TRUE(game.settle());
    }

    GameHarness game;
};

// Without a restart a recycle brings the stock back in the order of the pass
// before; a restart in the middle of the pass must not change that order,
// nor the order in which undo puts a draw back.
TEST_F(DrawThree, ARestartKeepsTheCycleOrderForRecycleAndUndo) {
    for (int i = 0; i < 5; ++i) draw();
    const std::vector<int> cycle = cycleIds(table());
    const std::vector<int> stockBeforeLastDraw(cycle.begin() + 12, cycle.end());
    relaunch();
    EXPECT_EQ(cycleIds(table()), cycle);
    EXPECT_EQ(cycleListFault(table()), "");

    undo();  // the fifth draw: its three cards go back on top in their order
    EXPECT_EQ(stock(), stockBeforeLastDraw);
    drawAll();
    recycle();
    EXPECT_EQ(stock(), cycle);
}

// A recycle taken back lays the waste out as it lay, three-card draws and
// all, also when a restart comes between the recycle and its undo.
TEST_F(DrawThree, UndoOfARecycleLaysTheWasteOutAsItLay) {
    drawAll();
    const std::vector<int> wasteBefore = waste();
    const std::vector<engine::Vec2> placesBefore = places(table()->getDealVector());
    recycle();
    ASSERT_EQ(stock(), cycleIds(table()));
    for (bool restart : {false, true}) {
        if (restart) {
            recycle();
            relaunch();
        }
        undo();
        EXPECT_EQ(waste(), wasteBefore) << "restart " << restart;
        EXPECT_EQ(places(table()->getDealVector()), placesBefore) << "restart " << restart;
        EXPECT_TRUE(table()->getDealVector().back()->isTouchEnabled());
        EXPECT_EQ(cycleListFault(table()), "");
    }
}

// A save while a draw is landing, at any point of its flights, stores the
// draw as not made: its cards, its step and its move all come back unmade.
TEST_F(DrawThree, ADrawCaughtHalfLandedIsSavedWholeAsNotMade) {
    draw();
    const std::vector<int> stockBefore = stock();
    const std::vector<int> wasteBefore = waste();
    for (int frames : {0, 8, 10, 11}) {
        game.tap(table()->getBeganVector().front());
        game.step(frames);
        ASSERT_TRUE(table()->isDrawLanding()) << frames << " frames";
        toBackground();
        game.relaunch();
        ASSERT_TRUE(game.settle());
        EXPECT_EQ(stock(), stockBefore) << frames << " frames";
        EXPECT_EQ(waste(), wasteBefore) << frames << " frames";
        EXPECT_EQ(DataManager::getInstance()->getCurStepsIdx(), 1) << frames << " frames";
        EXPECT_EQ(DataManager::getInstance()->getCurMoveTimes(), 1) << frames << " frames";
    }
}

// The last draw of a pass empties the stock while its cards still fly: the
// slot must not take the quick second tap until they have all landed, or the
// recycle would stop them and their draw's step would be lost.
TEST_F(DrawThree, TheStockSlotWaitsForTheLastDrawToLand) {
    for (int i = 0; i < 7; ++i) draw();
    ASSERT_EQ(table()->getBeganVector().size(), 3u);
    game.tap(table()->getBeganVector().front());
    game.step(8);
    EXPECT_FALSE(game.slot(0)->isTouchEnabled());
    game.tap(GameHarness::centreOf(game.slot(0)));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(waste().size(), 24u) << "the tap during the flight turned nothing over";
    EXPECT_EQ(DataManager::getInstance()->getCurStepsIdx(), 8);
    EXPECT_EQ(DataManager::getInstance()->getCurMoveTimes(), 8);
    EXPECT_TRUE(game.slot(0)->isTouchEnabled());
}

// After a restore the slot lies under a full stock: a quick second tap on the
// stock while the first draw flies must neither recycle nor double a card,
// in either draw mode, and the game must come back at the next launch.
class RestoredStock : public ::testing::TestWithParam<eFilpMode> {};

TEST_P(RestoredStock, TakesNoTouchOnItsSlotUntilItIsEmpty) {
    GameHarness game;
    DataManager::getInstance()->setFlipMode(GetParam());
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    game.tap(game.table()->getBeganVector().front());
    game.settle();
    toBackground();
    game.relaunch();
    game.settle();
    EXPECT_FALSE(game.slot(0)->isTouchEnabled());

    const engine::Vec2 stockPoint = GameHarness::centreOf(game.table()->getBeganVector().front());
    game.tap(stockPoint);
    game.step(2);
    game.tap(stockPoint);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(cycleListFault(game.table()), "");
    toBackground();
    EXPECT_EQ(savedRecords(), 52);
    game.relaunch();
    EXPECT_FALSE(game.logged("saved game damaged, not restored"));
    EXPECT_EQ(game.cards().size(), 52u);
}

INSTANTIATE_TEST_SUITE_P(Modes, RestoredStock, ::testing::Values(FLIP_ONE_CARD, FLIP_THREE_CARDS));

// --- random play against a plain model ----------------------------------------

// The stock and the waste as plain lists, and the cycle they turn in.
struct CycleModel {
    std::vector<int> stock;  // top first
    std::vector<int> waste;  // bottom first

    void draw() {
        const size_t count = std::min<size_t>(3, stock.size());
        for (size_t i = count; i-- > 0;) waste.push_back(stock[i]);
        stock.erase(stock.begin(), stock.begin() + static_cast<std::ptrdiff_t>(count));
    }
    void recycle(const std::vector<int>& cycleOrder) {
        stock = cycleOrder;
        waste.clear();
    }
    bool operator==(const CycleModel&) const = default;
};

// The model with its cycle order (kept by the model itself, never read from
// the table) and the states before each step, for undo.
struct CycleHistory {
    CycleModel now;
    std::vector<int> cycle;  // the stock order at the start of the pass, minus cards played off
    std::vector<std::pair<CycleModel, std::vector<int>>> undo;

    void push() { undo.emplace_back(now, cycle); }
    void pop() {
        now = undo.back().first;
        cycle = undo.back().second;
        undo.pop_back();
    }
};

class DrawThreeRandomPlay : public ::testing::TestWithParam<unsigned> {};

TEST_P(DrawThreeRandomPlay, StockAndWasteFollowTheModelThroughSavesRelaunchesAndUndos) {
    GameHarness game;
    DataManager* data = DataManager::getInstance();
    data->setFlipMode(FLIP_THREE_CARDS);
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    std::mt19937 random(GetParam());
    CycleHistory model;
    model.now.stock = ids(game.table()->getBeganVector());
    model.cycle = model.now.stock;
    auto undoButton = [&game] { return game.findByImage(kUndoButton); };
    std::string trail;
    std::map<std::string, int> done;

    for (int action = 0; action < 160; ++action) {
        MainScene* table = game.table();
        const int choice = static_cast<int>(random() % 100);
        std::string what;
        if (choice < 40) {
            what = "draw or recycle";
            if (!table->getBeganVector().empty()) {
                model.push();
                model.now.draw();
                game.tap(table->getBeganVector().front());
            } else if (!table->getDealVector().empty()) {
                what = "recycle";
                model.push();
                model.now.recycle(model.cycle);
                game.tap(game.slot(0));
            }
        } else if (choice < 55) {
            what = "play the waste top";
            if (!table->getDealVector().empty()) {
                const int top = table->getDealVector().back()->getID();
                const int steps = data->getCurStepsIdx();
                game.tap(table->getDealVector().back());
                ASSERT_TRUE(game.settle());
                if (data->getCurStepsIdx() == steps + 1) {
                    what = "played the waste top";
                    model.push();
                    model.now.waste.pop_back();
                    std::erase(model.cycle, top);
                }
            }
        } else if (choice < 80) {
            what = model.undo.empty() ? "undo of nothing" : "undo";
            if (!model.undo.empty()) model.pop();
            game.tap(undoButton());
        } else if (choice < 90) {
            what = "relaunch";
            const Position before = readPosition(game);
            toBackground();
            game.relaunch();
            ASSERT_TRUE(game.settle());
            ASSERT_EQ(readPosition(game), before) << trail << describe(readPosition(game));
        } else {
            what = "relaunch during a draw";
            if (!table->getBeganVector().empty()) {
                game.tap(table->getBeganVector().front());
                game.step(static_cast<int>(random() % 12));
            }
            // The draw is saved as not made.
            toBackground();
            game.relaunch();
        }
        ASSERT_TRUE(game.settle()) << what;
        trail += std::to_string(action) + " " + what + "\n";
        ++done[what];
        const CycleModel seen{ids(game.table()->getBeganVector()), ids(game.table()->getDealVector())};
        ASSERT_EQ(seen.stock, model.now.stock) << trail;
        ASSERT_EQ(seen.waste, model.now.waste) << trail;
        ASSERT_EQ(cycleListFault(game.table()), "") << trail;
        ASSERT_EQ(game.table()->validate(), "") << trail;
        ASSERT_EQ(data->getCurStepsIdx(), static_cast<int>(model.undo.size())) << trail;
        if (!game.table()->isRunning()) break;  // won
    }
    // The mix really played: each kind of step came up several times.
    for (const char* kind : {"recycle", "undo", "relaunch", "relaunch during a draw"})
        EXPECT_GT(done[kind], 3) << kind;
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawThreeRandomPlay, ::testing::Range(1u, 9u));

}  // namespace
