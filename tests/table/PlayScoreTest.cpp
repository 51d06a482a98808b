// Score, moves and clock as the player sees them; the toolbar slide on the
// bare table; a whole game played to the win check; the sound switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/ui/Layout.h"

namespace {

using namespace table_test;

// A point of the bare table, below the columns and above the toolbar.
const engine::Vec2 kBareTable{320, 400};

TEST(PlayClock, StartsAtTheFirstCardTouchAndShowsMinutesPast59) {
    PlayTable play;
    play.deal(inertTops());
    play.game.wait(3);
    play.game.tap(kBareTable);
    play.game.wait(1.5f);
    EXPECT_FALSE(play.table()->isTiming());
    EXPECT_EQ(play.timeText(), "00:00");
    EXPECT_EQ(play.data()->getCurPlayTime(), 0);

    // Even a refused tap starts it: the king alone in column 0 has nowhere to go.
    play.tapCard(diamond(13));
    ASSERT_TRUE(play.table()->isTiming());
    const int atTouch = play.data()->getCurPlayTime();
    play.game.wait(2);
    EXPECT_EQ(play.data()->getCurPlayTime(), atTouch + 2);

    struct Case {
        int stored;
        const char* shown;  // one tick later
    };
    for (const Case& c :
         {Case{59, "01:00"}, Case{3599, "60:00"}, Case{3724, "62:05"}, Case{5999, "100:00"}}) {
        play.data()->setCurPlayTime(c.stored);
        play.game.wait(1);
        EXPECT_EQ(play.timeText(), c.shown) << c.stored;
        EXPECT_EQ(play.data()->getCurPlayTime(), c.stored + 1);
    }
}

TEST(PlayScore, NeverBelowZeroAndTheFoundationTakesItBack) {
    PlayTable play;
    play.deal(inertTops().top(0, spade(1)).top(1, spade(2)).at(1, 0, club(12)).top(2, heart(3)));
    play.tapCard(spade(1));
    play.tapCard(spade(2));
    ASSERT_EQ(play.data()->getCurScore(), 35);
    play.data()->setCurScore(10);

    play.tapCard(spade(2));  // back onto the 3 of hearts: -15
    ASSERT_EQ(play.card(spade(2))->getRowPosition(), 8);
    EXPECT_EQ(play.data()->getCurScore(), 0);
    EXPECT_EQ(play.scoreText(), "0");
    EXPECT_EQ(play.lastStep().score, 10);

    play.tapCard(spade(2));  // and home again: +15
    EXPECT_EQ(play.card(spade(2))->getRowPosition(), 2);
    EXPECT_EQ(play.data()->getCurScore(), 15);
    EXPECT_EQ(play.movesText(), "4");
}

TEST(PlayToolbar, ATapOnTheBareTableSlidesItAwayAndBack) {
    PlayTable play;
    play.deal(inertTops());
    engine::Layout* footer = play.table()->getFooter();
    const float height = footer->getContentSize().height;
    ASSERT_GT(height, 0);

    play.game.tap(kBareTable);
    play.game.wait(0.1f);
    EXPECT_LT(footer->getPositionY(), 0);
    EXPECT_GT(footer->getPositionY(), -height);
    play.game.tap(kBareTable);  // during the slide: nothing
    play.game.wait(0.2f);
    EXPECT_FLOAT_EQ(footer->getPositionY(), -height);

    play.game.tap(kBareTable);
    play.game.wait(0.3f);
    EXPECT_FLOAT_EQ(footer->getPositionY(), 0);

    // A touch-enabled card takes its tap; the toolbar stays.
    play.tapCard(diamond(13));
    play.game.wait(0.3f);
    EXPECT_FLOAT_EQ(footer->getPositionY(), 0);
}

// Every tableau card reaches the foundations by taps, column after column,
// and the stock is ordered so that the waste's top always goes home next.
DeckPlan solvableDeal() {
    DeckPlan plan;
    for (int r = 0; r <= 6; ++r) plan.at(6, r, heart(7 - r));    // A..7 of hearts, ace on top
    for (int r = 0; r <= 5; ++r) plan.at(5, r, diamond(6 - r));  // A..6 of diamonds
    for (int r = 0; r <= 4; ++r) plan.at(4, r, spade(5 - r));    // A..5 of spades
    for (int r = 0; r <= 3; ++r) plan.at(3, r, club(4 - r));     // A..4 of clubs
    for (int r = 0; r <= 2; ++r) plan.at(2, r, heart(10 - r));   // 8..10 of hearts
    for (int r = 0; r <= 1; ++r) plan.at(1, r, diamond(8 - r));  // 7, 8 of diamonds
    plan.at(0, 0, spade(6));
    std::vector<int> homeOrder;
    for (int rank = 11; rank <= 13; ++rank) homeOrder.push_back(heart(rank));
    for (int rank = 9; rank <= 13; ++rank) homeOrder.push_back(diamond(rank));
    for (int rank = 7; rank <= 13; ++rank) homeOrder.push_back(spade(rank));
    for (int rank = 5; rank <= 13; ++rank) homeOrder.push_back(club(rank));
    plan.stock.assign(homeOrder.rbegin(), homeOrder.rend());  // drawn first = lies lowest
    return plan;
}

TEST(PlayWin, DetectedOnTheFrameAfterTheLastFaceUpCardLeavesAWasteOfTwo) {
    PlayTable play;
    play.deal(solvableDeal());
    const std::vector<int> tableauOrder = {
        heart(1),   heart(2),   heart(3),   heart(4),   heart(5),   heart(6),   heart(7),
        heart(8),   heart(9),   heart(10),  diamond(1), diamond(2), diamond(3), diamond(4),
        diamond(5), diamond(6), diamond(7), diamond(8), spade(1),   spade(2),   spade(3),
        spade(4),   spade(5),   spade(6),   club(1),    club(2),    club(3),    club(4)};
    for (int id : tableauOrder) {
        play.tapCard(id);
        ASSERT_TRUE(BasePoker::isFoundationSlot(play.card(id)->getRowPosition())) << id;
    }
    while (!play.table()->getBeganVector().empty()) play.draw();
    ASSERT_EQ(play.data()->getShowingNumber(), 52);

    // All face up, the stock empty: still in play while the waste holds two or more.
    while (play.table()->getDealVector().size() > 2)
        play.tapCard(play.table()->getDealVector().back()->getID());
    play.game.step(3);
    EXPECT_TRUE(play.table()->isRunning());
    EXPECT_FALSE(play.game.logged("=======YES!你赢了========="));

    const int time = play.data()->getCurPlayTime();
    play.tapCard(play.table()->getDealVector().back()->getID());
    EXPECT_TRUE(play.game.logged("=======YES!你赢了========="));
    EXPECT_FALSE(play.table()->isRunning());
    EXPECT_FALSE(play.table()->isTiming());
    EXPECT_FALSE(play.table()->isScheduled(MainScene::kTickKey));
    EXPECT_FALSE(play.table()->isScheduled(MainScene::kPlayTimeKey));
    EXPECT_FALSE(play.table()->canArchive()) << "a won game is not saved";
    EXPECT_EQ(play.data()->getCurStepsIdx(), 0) << "nor undone";
    play.game.wait(2);
    EXPECT_EQ(play.data()->getCurPlayTime(), time) << "the clock has stopped";

    // What follows the win (the cards flying home, the result dialog) is tested in WinTest.cpp.
}

// Cards arriving on the foundations climb the rising series while it is
// younger than five seconds, then it starts again.
TEST(PlaySound, FoundationArrivalsClimbTheStackingSeries) {
    PlayTable play;
    play.deal(inertTops().top(6, heart(1)).top(5, heart(2)).top(4, heart(3)).top(3, heart(4)));
    play.tapCard(heart(1));
    play.tapCard(heart(2));
    play.tapCard(heart(3));
    EXPECT_EQ(play.takeSounds(),
              (std::vector<std::string>{"music/score1.mp3", "music/score2.mp3", "music/score3.mp3"}));
    play.game.wait(5);
    play.tapCard(heart(4));
    EXPECT_EQ(play.takeSounds(), std::vector<std::string>{"music/score1.mp3"});
}

TEST(PlaySound, NothingPlaysWhileTheSoundIsOff) {
    PlayTable play;
    play.deal(inertTops().top(6, heart(1)));
    play.data()->setMusicSwitch(false);
    play.draw();
    play.tapCard(diamond(13));  // refused
    play.tapCard(heart(1));     // to a foundation
    play.game.wait(0.3f);
    play.tapCard(heart(1));  // between foundations
    EXPECT_TRUE(play.takeSounds().empty());
    EXPECT_EQ(play.data()->getCurMoveTimes(), 3);
}

}  // namespace
