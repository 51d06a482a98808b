// Dragging cards: the card follows the finger, a release more than 15 units
// from the press is a drop resolved by box overlap (list order between two
// legal tops, edges that only touch count), a refused drop flies back with
// no sound, and the 15-unit line between a tap and a drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "PlayFixture.h"
#include "engine/ui/Layout.h"

namespace {

using namespace table_test;

// The 8 of spades is drawn and played onto the 9 of hearts in column 3, so
// the two black 8s lie side by side in columns 3 and 4 and the one in column
// 4 comes first in _pokerVector.
DeckPlan twoBlackEights() {
    DeckPlan plan;
    plan.top(0, diamond(13)).top(1, heart(13)).top(2, heart(7)).at(2, 1, club(12));
    plan.top(3, heart(9)).top(4, club(8)).top(5, heart(12)).top(6, club(11));
    plan.stock = {spade(8)};
    return plan;
}

class PlayDrag : public ::testing::Test {
  protected:
    void SetUp() override {
        play.deal(twoBlackEights());
        play.draw();
        play.tapCard(spade(8));
        ASSERT_EQ(play.card(spade(8))->getRowPosition(), 9);
        play.takeSounds();
    }

    // Press on the card's centre (grab offset 0), move in steps so the card
    // follows, release where the last move was.
    void dragCardTo(int id, const engine::Vec2& to) {
        play.game.drag(GameHarness::centreOf(play.card(id)), to, 8);
    }

    PlayTable play;
};

TEST_F(PlayDrag, TheCardAndTheRunOnItFollowTheFingerAboveEverything) {
    Poker* nine = play.card(heart(9));
    Poker* eight = play.card(spade(8));
    const engine::Vec2 grab =
        GameHarness::centreOf(nine) + engine::Vec2(0, nine->getContentSize().height / 2 - 6);
    const engine::Vec2 offset = grab - nine->getPosition();
    play.game.press(grab);
    EXPECT_FLOAT_EQ(nine->getScale(), 1.04f);
    EXPECT_FLOAT_EQ(eight->getScale(), 1.04f) << "the card on it scales along";
    play.game.move(grab + engine::Vec2(3, -2));
    EXPECT_TRUE(nine->isMoving()) << "no pick-up threshold";
    EXPECT_EQ(nine->getPosition(), grab + engine::Vec2(3, -2) - offset);
    EXPECT_EQ(nine->getZOrder(), 300);
    EXPECT_EQ(eight->getZOrder(), 300);
    EXPECT_EQ(eight->getPosition(), nine->getPosition() + engine::Vec2(0, play.table()->getShowSpace()));
    const std::vector<engine::Node*> order = play.table()->sortedChildren();
    EXPECT_LT(std::find(order.begin(), order.end(), nine), std::find(order.begin(), order.end(), eight));
    play.game.release(grab + engine::Vec2(3, -2));
    EXPECT_FLOAT_EQ(nine->getScale(), 1.0f);
    EXPECT_EQ(nine->getZOrder(), 1);
}

TEST_F(PlayDrag, OverlappingTwoLegalTopsPicksByListOrderNotByOverlap) {
    Poker* seven = play.card(heart(7));
    Poker* inColumn3 = play.card(spade(8));
    Poker* inColumn4 = play.card(club(8));
    // Mostly over the 8 in column 3, 5 units into the one in column 4.
    const float width = seven->getContentSize().width;
    const engine::Vec2 drop(inColumn4->getPositionX() - width + 5, inColumn3->getPositionY() - 10);
    ASSERT_LT(drop.x - inColumn3->getPositionX(), inColumn4->getPositionX() - drop.x);
    dragCardTo(heart(7), drop);
    ASSERT_TRUE(play.game.settle());
    EXPECT_EQ(seven->getRowPosition(), 10);
    EXPECT_EQ(seven->getPrePoker(), inColumn4);
    EXPECT_EQ(seven->getPosition(), inColumn4->getPosition() + engine::Vec2(0, play.table()->getShowSpace()));
    EXPECT_EQ(play.takeSounds(), std::vector<std::string>{"music/flingcard1.mp3"});
    EXPECT_EQ(play.lastStep(), (Step{heart(7), 8, true, 0, 5}));
}

TEST_F(PlayDrag, ADropOverNoLegalTopFliesBackSilently) {
    Poker* seven = play.card(heart(7));
    const engine::Vec2 home = seven->getPosition();
    const int steps = play.stepCount();
    const int moves = play.data()->getCurMoveTimes();
    // 300 units straight up onto empty table: back in 300 / 2000 = 0.15 s.
    dragCardTo(heart(7), home + engine::Vec2(0, -300));
    EXPECT_TRUE(play.table()->getTouchMask()->isTouchEnabled());
    EXPECT_EQ(seven->getRowPosition(), 8);
    play.game.step(8);
    EXPECT_NE(seven->getPosition(), home);
    play.game.step(2);
    EXPECT_EQ(seven->getPosition(), home);
    EXPECT_FALSE(play.table()->getTouchMask()->isTouchEnabled());
    EXPECT_EQ(seven->getNumberOfRunningActionsByTag(1001), 0u) << "no jitter";
    EXPECT_TRUE(play.takeSounds().empty());
    EXPECT_EQ(play.stepCount(), steps);
    EXPECT_EQ(play.data()->getCurMoveTimes(), moves);
}

TEST_F(PlayDrag, ADragReleasedBesideTheCardIsStillDropped) {
    Poker* seven = play.card(heart(7));
    Poker* eight = play.card(club(8));
    const engine::Vec2 from = GameHarness::centreOf(seven);
    const engine::Vec2 over = eight->getPosition() + engine::Vec2(0, -20);
    play.game.press(from);
    for (int i = 1; i <= 6; ++i) play.game.move(from + (over - from) * (i / 6.0f));
    // The finger leaves the card before it lifts: the end is a cancel.
    play.game.release(over + engine::Vec2(400, 0));
    ASSERT_TRUE(play.game.settle());
    EXPECT_EQ(seven->getPrePoker(), eight);
}

// Drops on empty slots: an ace onto a foundation slot, edges that only touch
// included, a gap of one unit excluded.
TEST(PlayDropOnSlot, EdgesThatOnlyTouchCount) {
    struct Case {
        const char* name;
        float gap;  // between the slot's right edge and the card's left edge
        bool lands;
    };
    for (const Case& c :
         {Case{"touching", 0, true}, Case{"overlapping", -5, true}, Case{"one unit apart", 1, false}}) {
        SCOPED_TRACE(c.name);
        PlayTable play;
        DeckPlan plan;
        plan.top(0, heart(1)).top(1, heart(13)).top(2, spade(13)).top(3, club(13));
        plan.top(4, diamond(12)).top(5, heart(12)).top(6, club(11));
        play.deal(plan);
        Poker* ace = play.card(heart(1));
        // Beside the first foundation, on the side of the waste (which takes no drops).
        EmptyPoker* foundation = play.game.slot(2);
        const engine::Rect slotBox = foundation->getBoundingBox();
        const float x = slotBox.getMaxX() + c.gap + ace->getContentSize().width / 2;
        const engine::Vec2 drop(x, foundation->getPositionY());
        const engine::Vec2 from = ace->getPosition();
        play.game.drag(from, drop, 6);
        ASSERT_TRUE(play.game.settle());
        EXPECT_EQ(ace->getRowPosition(), c.lands ? 2 : 6);
        EXPECT_EQ(ace->getPosition(), c.lands ? foundation->getPosition() : from);
    }
}

// The line between a tap and a drag: exactly 15 units is a tap (the rules
// pick the destination), anything more is a drop where the card was released.
TEST(PlayThreshold, FifteenUnitsIsATapMoreIsADrag) {
    struct Case {
        engine::Vec2 shift;
        bool tapped;
    };
    for (const Case& c :
         {Case{{15, 0}, true}, Case{{9, 12}, true}, Case{{15.5f, 0}, false}, Case{{0, -16}, false}}) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift.x << "," << c.shift.y);
        PlayTable play;
        DeckPlan plan;
        plan.top(0, heart(1)).top(1, heart(13)).top(2, spade(13)).top(3, club(13));
        plan.top(4, diamond(12)).top(5, heart(12)).top(6, club(11));
        play.deal(plan);
        Poker* ace = play.card(heart(1));
        const engine::Vec2 from = ace->getPosition();
        play.game.drag(from, from + c.shift, 3);
        ASSERT_TRUE(play.game.settle());
        EXPECT_EQ(ace->getRowPosition(), c.tapped ? 2 : 6);
        EXPECT_EQ(ace->getPosition(), c.tapped ? play.game.slot(2)->getPosition() : from);
    }
}

// A refused tap's jitter lets go of a card that something else moves: the
// nine of spades below the jittering eight goes onto the ten of diamonds and
// the eight must stay on it, not be put back where its jitter began.
TEST(PlayTouch, AJitterDoesNotPullBackACardTheRunBelowItMoved) {
    GameHarness game;
    const int nine = card(kSpades, 9), eight = card(kHearts, 8);
    Position position;
    position.piles[6] = up({nine, eight});
    position.piles[7] = up({card(kDiamonds, 10)});
    position.fillRest({card(kHearts, 13), card(kDiamonds, 13), card(kSpades, 13)});
    launchOn(game, position);
    game.tap(GameHarness::centreOf(game.card(eight)));
    ASSERT_GT(game.card(eight)->getNumberOfRunningActionsByTag(MainScene::kCardAnimationTag), 0u)
        << "the eight has nowhere to go: a jitter";
    game.step();
    const engine::Vec2 nineStrip = GameHarness::centreOf(game.card(nine)) +
                                   engine::Vec2(0, game.card(nine)->getContentSize().height / 2 - 6);
    game.tap(nineStrip);
    game.settle();
    ASSERT_EQ(game.card(nine)->getRowPosition(), 7);
    const engine::Vec2 onNine =
        game.card(nine)->getPosition() + engine::Vec2(0, game.table()->getShowSpace());
    EXPECT_EQ(game.card(eight)->getPosition(), onNine);
}

// A touch that begins on a one-card draw still in flight is ignored to its
// end: once the card has landed the finger neither drags it nor sends it
// back to the waste's middle place, where its flight set out for.
TEST(PlayTouch, ATouchBegunOnAFlyingDrawIsIgnoredToItsEnd) {
    PlayTable play;
    DeckPlan plan = inertTops();
    plan.stock = {spade(2), spade(3), spade(4)};
    play.deal(plan);
    play.draw();
    play.draw();
    BasePoker* drawn = play.table()->getBeganVector().front();
    play.game.tap(GameHarness::centreOf(drawn));
    // On its edge beside the stock, once it is clear of the draw's mask.
    const float maskLeft = play.table()->getFlipMask()->getBoundingBox().getMinX();
    while (play.table()->isDrawLanding() && drawn->getBoundingBox().getMinX() + 2 >= maskLeft)
        play.game.step();
    ASSERT_TRUE(play.table()->isDrawLanding());
    play.game.press({drawn->getBoundingBox().getMinX() + 1, drawn->getBoundingBox().getMidY()});
    play.game.wait(0.3f);
    ASSERT_FALSE(play.table()->isDrawLanding());
    const engine::Vec2 landed = drawn->getPosition();
    play.game.move(landed + engine::Vec2(0, -200));
    play.game.release(landed + engine::Vec2(0, -200));
    play.game.settle();
    EXPECT_EQ(drawn->getPosition(), landed);
    EXPECT_EQ(drawn->getPosition(), play.fanPlace(2));
    EXPECT_EQ(play.data()->getCurMoveTimes(), 3) << "the three draws";
}

}  // namespace
