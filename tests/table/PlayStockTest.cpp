// The stock and the waste: one-card and three-card draws with their fan
// places, touch discipline and recorded steps, the fan re-spreading when the
// waste's top card is played, and the recycle with its growing penalty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/ui/Layout.h"

namespace {

using namespace table_test;

// The waste must show as a fan: all but the top three at left, the top
// three (or fewer) at left, middle, right; only the top card takes touches.
void expectFan(const PlayTable& play) {
    const std::vector<BasePoker*>& waste = play.table()->getDealVector();
    const size_t n = waste.size();
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "waste card " << i << " of " << n);
        const int place =
            n <= 3 ? static_cast<int>(i) : std::max(0, static_cast<int>(i + 3) - static_cast<int>(n));
        EXPECT_EQ(waste[i]->getPosition(), play.fanPlace(place));
        EXPECT_TRUE(waste[i]->isShowing());
        EXPECT_EQ(waste[i]->getRowPosition(), 1);
        EXPECT_EQ(waste[i]->getZOrder(), 1);
        EXPECT_EQ(waste[i]->isTouchEnabled(), i + 1 == n);
    }
}

void expectStockTopOnlyTakesTouches(const PlayTable& play) {
    const std::vector<BasePoker*>& stock = play.table()->getBeganVector();
    for (size_t i = 0; i < stock.size(); ++i) EXPECT_EQ(stock[i]->isTouchEnabled(), i == 0) << "stock " << i;
    EXPECT_EQ(play.game.slot(0)->isTouchEnabled(), stock.empty());
    EXPECT_FALSE(play.table()->getFlipMask()->isTouchEnabled());
}

// The fan step is 40, or 37 on the 1024-high layout.
class OneCardDrawTest : public ::testing::TestWithParam<engine::Size> {};

TEST_P(OneCardDrawTest, TheFanShowsTheLastThreeAndEachDrawRecordsAStep) {
    PlayTable play(GetParam());
    DeckPlan plan = inertTops();
    plan.stock = {spade(12), club(12), diamond(1), spade(1), heart(1)};
    play.deal(plan);
    const engine::Vec2 waste = play.table()->getEmptyPosition(1);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(testing::Message() << "draw " << n);
        BasePoker* drawn = play.table()->getBeganVector().front();
        const float flight = drawn->getPosition().distance(waste) / 2200;
        play.game.tap(GameHarness::centreOf(drawn));
        EXPECT_TRUE(drawn->isShowing()) << "turned before it flies";
        EXPECT_TRUE(play.table()->getFlipMask()->isTouchEnabled());
        EXPECT_FALSE(play.table()->getBeganVector().front()->isTouchEnabled()) << "no second draw in flight";
        play.game.wait(std::max(flight, 0.12f) + 0.05f);  // the old fan slides for 0.12 s
        expectFan(play);
        expectStockTopOnlyTakesTouches(play);
        EXPECT_EQ(play.stepCount(), n);
        EXPECT_EQ(play.lastStep(), (Step{plan.stock[n - 1], 0, false, 1, 0}));
        EXPECT_EQ(play.takeSounds(), std::vector<std::string>{"music/flingcard1.mp3"});
    }
    EXPECT_EQ(play.data()->getCurMoveTimes(), 5) << "each tap on the stock counts";
    EXPECT_EQ(PlayTable::idsOf(play.table()->getDealVector()), plan.stock);

    // Playing off a waste of 5 and of 4 slides the two top cards right; from 3 nothing slides.
    for (int id : {heart(1), spade(1), diamond(1)}) {
        SCOPED_TRACE(testing::Message() << "playing " << id);
        play.tapCard(id);
        EXPECT_TRUE(BasePoker::isFoundationSlot(play.card(id)->getRowPosition()));
        expectFan(play);
        EXPECT_EQ(play.lastStep().deleteValue, 0) << "a one-card draw leaves the cycle index at 0";
    }
    EXPECT_EQ(PlayTable::idsOf(play.table()->getDealVector()), (std::vector<int>{spade(12), club(12)}));
    EXPECT_EQ(play.table()->getExtraVector().size(), 21u) << "played cards leave the cycle list";
}

INSTANTIATE_TEST_SUITE_P(Layouts, OneCardDrawTest,
                         ::testing::Values(engine::Size(640, 1136), engine::Size(768, 1024)));

// Twenty-four cards in three-card mode: eight draws, one step each naming
// the card that ends on top; the cycle index of the top card is recorded by
// the moves that follow.
TEST(PlayStock, ThreeCardDrawsEmptyTheStockInEightSteps) {
    PlayTable play;
    DeckPlan plan = inertTops();
    plan.stock = {club(10), club(9), club(7), heart(1), club(6), club(5)};
    play.deal(plan, FLIP_THREE_CARDS);
    const std::vector<int> first = PlayTable::idsOf(play.table()->getBeganVector());
    ASSERT_EQ(first[3], heart(1));

    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(testing::Message() << "draw " << n);
        BasePoker* top = play.table()->getBeganVector().front();
        play.game.tap(GameHarness::centreOf(top));
        // Flights of 0.12, 0.16 and 0.20 s; the old top slides for 0.22 s.
        play.game.wait(0.25f);
        expectFan(play);
        expectStockTopOnlyTakesTouches(play);
        EXPECT_EQ(play.table()->getDealVector().back(), top) << "the first card of the stock ends on top";
        EXPECT_EQ(play.lastStep(), (Step{top->getID(), 0, false, 3, play.data()->getCurScore()}));
        if (n == 2) {
            play.tapCard(heart(1));  // the top after the second draw: cycle index 3
            EXPECT_EQ(play.lastStep(), (Step{heart(1), 1, false, 3, 0}));
        }
    }
    EXPECT_TRUE(play.table()->getBeganVector().empty());
    EXPECT_EQ(play.stepCount(), 9);
    EXPECT_EQ(play.data()->getCurMoveTimes(), 9);
}

// The end of a pass in three-card mode, reached by one-card draws and a
// change of the draw mode (read at every draw).
TEST(PlayStock, TheLastCardsOfAPassLandBesideTheOldFan) {
    struct Case {
        int oneCardDraws;
        std::vector<int> newPlaces;  // where the new cards land, bottom first
    };
    for (const Case& c : {Case{22, {1, 2}}, Case{23, {2}}}) {
        SCOPED_TRACE(testing::Message() << c.oneCardDraws << " cards drawn one by one");
        PlayTable play;
        play.deal(inertTops());
        for (int i = 0; i < c.oneCardDraws; ++i) play.draw();
        play.data()->setFlipMode(FLIP_THREE_CARDS);
        const std::vector<BasePoker*> stock = play.table()->getBeganVector();
        play.game.tap(GameHarness::centreOf(stock.front()));
        // One card lands at right in 0.12 s; with two the second takes 0.16 s.
        play.game.step(6);
        EXPECT_NE(stock.front()->getPosition(), play.fanPlace(2));
        play.game.wait(0.2f);
        expectFan(play);
        const std::vector<BasePoker*>& waste = play.table()->getDealVector();
        for (size_t k = 0; k < c.newPlaces.size(); ++k) {
            BasePoker* landed = waste[waste.size() - c.newPlaces.size() + k];
            EXPECT_EQ(landed->getPosition(), play.fanPlace(c.newPlaces[k]));
        }
        EXPECT_EQ(waste.back(), stock.front());
        EXPECT_EQ(play.lastStep(),
                  (Step{stock.front()->getID(), 0, false, static_cast<int>(stock.size()), 0}));
        expectStockTopOnlyTakesTouches(play);
    }
}

// The stock's top card does not look at the distance: a swipe that ends on
// it draws; one that ends beside it (a cancel) does nothing.
TEST(PlayStock, ASwipeThatEndsOnTheStockDraws) {
    PlayTable play;
    play.deal(inertTops());
    BasePoker* top = play.table()->getBeganVector().front();
    const engine::Vec2 centre = GameHarness::centreOf(top);
    play.game.press(centre);
    play.game.move(centre + engine::Vec2(-30, 0));
    play.game.release(centre + engine::Vec2(-300, 0));
    play.game.settle();
    EXPECT_EQ(play.table()->getBeganVector().front(), top);
    EXPECT_EQ(play.data()->getCurMoveTimes(), 0);

    // Out and back, 30 units from the press at its farthest, released on the card.
    play.game.press(centre);
    play.game.move(centre + engine::Vec2(-30, 0));
    play.game.release(centre + engine::Vec2(-20, 0));
    play.game.settle();
    EXPECT_EQ(play.table()->getDealVector(), std::vector<BasePoker*>{top});
    EXPECT_EQ(play.data()->getCurMoveTimes(), 1);
}

// The drawn card shows its face and takes touches while it flies; a tap on
// it before it lands must not play it out of the middle of the draw.
TEST(PlayStock, ACardStillFlyingFromTheStockCannotBePlayed) {
    PlayTable play;
    DeckPlan plan = inertTops();
    plan.stock = {heart(1)};
    play.deal(plan);
    Poker* ace = play.card(heart(1));
    play.game.tap(GameHarness::centreOf(ace));
    ASSERT_NE(ace->getNumberOfRunningActions(), 0u) << "still flying";
    play.game.tap(GameHarness::centreOf(ace));
    play.game.settle();
    EXPECT_EQ(ace->getRowPosition(), 1);
    EXPECT_EQ(play.table()->getDealVector(), std::vector<BasePoker*>{ace});
    EXPECT_EQ(play.data()->getCurMoveTimes(), 1);
    play.tapCard(heart(1));  // landed: now it plays
    EXPECT_EQ(ace->getRowPosition(), 2);
    EXPECT_TRUE(play.table()->getDealVector().empty());
}

TEST(PlayStock, RecyclesTurnTheCycleBackWithGrowingPenalties) {
    PlayTable play;
    DeckPlan plan = inertTops();
    plan.stock = {heart(2), club(9), club(7), heart(1), club(6), club(5), spade(1)};
    play.deal(plan, FLIP_THREE_CARDS);
    const std::vector<int> firstPass = PlayTable::idsOf(play.table()->getBeganVector());
    // Two cards played off the waste during the first pass: 30 points.
    play.draw();
    play.draw();
    play.tapCard(heart(1));
    play.draw();
    play.tapCard(spade(1));
    while (!play.table()->getBeganVector().empty()) play.draw();
    ASSERT_EQ(play.data()->getCurScore(), 30);

    std::vector<int> expectedStock = firstPass;
    std::erase(expectedStock, heart(1));
    std::erase(expectedStock, spade(1));
    const int scoreAfter[] = {30, 20, 0, 0};  // penalties 0, 10, 20, then 30 clamped at 0
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(testing::Message() << "recycle " << r + 1);
        const int moves = play.data()->getCurMoveTimes();
        const int scoreBefore = play.data()->getCurScore();
        play.takeSounds();
        play.tapStockSlot();
        EXPECT_EQ(play.takeSounds(), std::vector<std::string>{"music/card_serve.mp3"});
        EXPECT_EQ(play.lastStep(), (Step{-1, 0, true, -1, scoreBefore}));
        EXPECT_EQ(play.data()->getCurScore(), scoreAfter[r]);
        EXPECT_EQ(play.scoreText(), std::to_string(scoreAfter[r]));
        EXPECT_EQ(play.data()->getCurFlipNumber(), r + 1);
        EXPECT_EQ(play.data()->getCurMoveTimes(), moves + 1);

        const std::vector<BasePoker*>& stock = play.table()->getBeganVector();
        EXPECT_EQ(PlayTable::idsOf(stock), expectedStock)
            << "the first pass's order, without the played cards";
        EXPECT_TRUE(play.table()->getDealVector().empty());
        for (size_t i = 0; i < stock.size(); ++i) {
            EXPECT_FALSE(stock[i]->isShowing());
            EXPECT_EQ(stock[i]->getRowPosition(), 0);
            EXPECT_EQ(stock[i]->getZOrder(), 0);
            const float depth = static_cast<float>(stock.size() - 1 - i);
            EXPECT_EQ(stock[i]->getPosition(),
                      play.table()->getEmptyPosition(0) + play.table()->getBeganSpace() * depth);
        }
        expectStockTopOnlyTakesTouches(play);
        // The next pass starts from the same first card.
        play.draw();
        EXPECT_EQ(play.table()->getDealVector().back()->getID(), heart(2));
        while (!play.table()->getBeganVector().empty()) play.draw();
    }
}

}  // namespace
