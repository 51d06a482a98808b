// The hint through the toolbar button and through idling: which card is
// suggested, the jitter behind the touch mask, the glow after 21 idle
// seconds, the stock slot's pulse and glow, the glow removed by any touch,
// and no hint where there is nothing to point at or the game is won.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "GameHarness.h"
#include "engine/ui/Layout.h"

namespace {

using namespace table_test;

constexpr const char* kHintButton = "ui_res/Bt_Tips.png";
constexpr const char* kGlow = "animation/Glimmer_huangdi.png";

// Red column tops only, no aces or kings on top, and no foundation cards:
// no column card can be played anywhere.
const std::vector<int> kDeadTops = {card(kHearts, 5), card(kDiamonds, 9), card(kHearts, 11)};

class HintTest : public ::testing::Test {
  protected:
    void pressHint() { game.tap(game.findByImage(kHintButton)); }
    engine::Node* glow() const { return game.findByImage(kGlow); }
    bool jitters(const engine::Node* node) const {
        return node->getNumberOfRunningActionsByTag(MainScene::kCardAnimationTag) > 0;
    }
    // Only the given card (or none) runs a jitter.
    void expectOnlyJitter(const BasePoker* expected) const {
        for (Poker* poker : game.cards()) {
            EXPECT_EQ(jitters(poker), poker == expected) << "card " << poker->getID();
        }
    }
    static void expectAt(const engine::Node* node, const engine::Vec2& place) {
        EXPECT_NEAR(node->getPosition().x, place.x, 0.01f);
        EXPECT_NEAR(node->getPosition().y, place.y, 0.01f);
    }

    GameHarness game;
};

TEST_F(HintTest, TheWasteCardForAFoundationComesBeforeAnyColumnCard) {
    const int two = card(kHearts, 2), seven = card(kClubs, 7);
    Position position;
    position.piles[1] = up({card(kDiamonds, 4), two});
    position.piles[2] = up({card(kHearts, 1)});
    position.piles[6] = up({card(kDiamonds, 8)});
    position.piles[7] = up({seven});  // could go onto the red eight
    position.fillRest(kDeadTops);
    launchOn(game, position);

    EXPECT_EQ(game.table()->checkPrompt(), game.card(two));
    pressHint();
    expectOnlyJitter(game.card(two));
    EXPECT_TRUE(game.table()->getTouchMask()->isTouchEnabled()) << "no touches while the card shakes";
    game.wait(0.3f);
    EXPECT_FALSE(game.table()->getTouchMask()->isTouchEnabled());
    EXPECT_EQ(game.card(two)->getRowPosition(), 1) << "a hint moves nothing";

    // Played, the next suggestion is the column card.
    game.tap(game.card(two));
    game.settle();
    EXPECT_EQ(game.table()->checkPrompt(), game.card(seven));
}

TEST_F(HintTest, NothingToPlaySuggestsTheTopStockCard) {
    Position position;
    position.piles[0] =
        down({card(kClubs, 2), card(kClubs, 3), card(kClubs, 4), card(kClubs, 5), card(kClubs, 6)});
    position.fillRest(kDeadTops);
    launchOn(game, position);
    BasePoker* top = game.table()->getBeganVector().front();

    pressHint();
    expectOnlyJitter(top);
    game.wait(0.3f);

    // Idle: nothing for 20 seconds, then the glow under the top stock card.
    game.wait(19.5f);
    EXPECT_EQ(glow(), nullptr);
    game.wait(1.5f);  // 21.3 s after the press: the 21st one-second tick has come
    engine::Node* shown = glow();
    ASSERT_NE(shown, nullptr);
    expectAt(shown, top->getPosition());
    EXPECT_EQ(shown->getZOrder(), 1);
    EXPECT_EQ(top->getZOrder(), 1);
    EXPECT_GT(shown->getNumberOfRunningActions(), 0u) << "the glow pulses";
    // The card draws above its glow: it was re-ordered after the glow arrived.
    const std::vector<engine::Node*> layer = game.table()->sortedChildren();
    const auto glowAt = std::find(layer.begin(), layer.end(), shown);
    const auto cardAt = std::find(layer.begin(), layer.end(), top);
    EXPECT_LT(glowAt, cardAt);
    // Only one glow at a time, however long the table idles.
    game.wait(30);
    int glows = 0;
    for (engine::Node* child : game.table()->getChildren()) glows += child->imageFile() == kGlow;
    EXPECT_EQ(glows, 1);
}

TEST_F(HintTest, OnlyARecycleLeftPointsAtTheStockSlot) {
    Position position;
    position.piles[1] = up({card(kClubs, 2), card(kDiamonds, 3)});
    position.fillRest(kDeadTops);
    launchOn(game, position);
    EmptyPoker* stockSlot = game.slot(0);

    EXPECT_EQ(game.table()->checkPrompt(), nullptr);
    pressHint();
    EXPECT_EQ(stockSlot->getNumberOfRunningActionsByTag(MainScene::kCardAnimationTag), 2u)
        << "pulse and blink";
    expectOnlyJitter(nullptr);
    game.wait(0.3f);
    EXPECT_EQ(stockSlot->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(stockSlot->getScale(), 1.0f) << "the pulse returns to the slot's size";
    EXPECT_TRUE(stockSlot->isVisible());

    game.wait(23);
    engine::Node* shown = glow();
    ASSERT_NE(shown, nullptr);
    expectAt(shown, game.table()->getEmptyPosition(0));
    EXPECT_EQ(shown->getZOrder(), 0);
    EXPECT_EQ(stockSlot->getZOrder(), 0);
}

TEST_F(HintTest, AnyTouchRemovesTheGlowAndRestartsTheIdleCount) {
    Position position;
    position.piles[0] = down({card(kClubs, 2), card(kClubs, 3)});
    position.fillRest(kDeadTops);
    launchOn(game, position);
    game.wait(23);
    ASSERT_NE(glow(), nullptr);

    // A touch on the empty table (it only slides the toolbar).
    game.tap({320, 300});
    EXPECT_EQ(glow(), nullptr);
    game.wait(19.5f);
    EXPECT_EQ(glow(), nullptr) << "the idle count started again at the touch";
    game.wait(2.5f);
    ASSERT_NE(glow(), nullptr);

    // A touch while the table's touch mask swallows everything (a card in flight).
    game.table()->getTouchMask()->setTouchEnabled(true);
    game.tap(game.table()->getEmptyPosition(8));
    EXPECT_EQ(glow(), nullptr);
    game.table()->getTouchMask()->setTouchEnabled(false);
}

TEST_F(HintTest, ASuggestedCardStillTurningCountsAsNothingFound) {
    const int ace = card(kHearts, 1), five = card(kSpades, 5);
    Position position;
    position.piles[1] = up({card(kDiamonds, 3)});
    position.piles[6] = down({ace}) + up({five});
    position.piles[7] = up({card(kHearts, 6)});
    position.fillRest(kDeadTops);
    launchOn(game, position);

    // The five goes onto the red six and the ace turns over, slowly.
    game.tap(game.card(five));
    while (game.table()->getTouchMask()->isTouchEnabled()) game.step();
    ASSERT_TRUE(jitters(game.card(ace))) << "the turn-over should still run";
    ASSERT_EQ(game.table()->checkPrompt(), game.card(ace));
    pressHint();
    EXPECT_EQ(game.slot(0)->getNumberOfRunningActionsByTag(MainScene::kCardAnimationTag), 2u);
    EXPECT_FALSE(game.table()->getTouchMask()->isTouchEnabled());
}

TEST_F(HintTest, NothingAtAllOnlyClicks) {
    Position position;
    position.fillRest(kDeadTops);
    launchOn(game, position);
    const size_t soundsBefore = game.audio()->requests().size();
    pressHint();
    EXPECT_EQ(game.audio()->requests().size(), soundsBefore + 1);
    expectOnlyJitter(nullptr);
    EXPECT_EQ(game.slot(0)->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(game.table()->getTouchMask()->isTouchEnabled());
    game.wait(25);
    EXPECT_EQ(glow(), nullptr) << "no card and no waste: nothing to point at";
}

TEST_F(HintTest, NoAutomaticHintAfterAWin) {
    Position position;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 12; ++rank) position.piles[2 + suit].push_back({card(suit, rank), true});
    }
    position.piles[6] = up({card(kHearts, 13)});
    position.piles[7] = up({card(kDiamonds, 13)});
    position.piles[8] = up({card(kSpades, 13)});
    position.piles[9] = up({card(kClubs, 13)});
    launchOn(game, position);
    game.wait(1);
    ASSERT_FALSE(game.table()->isRunning()) << "every card shows: the game is won";
    game.wait(30);
    EXPECT_EQ(glow(), nullptr);
}

}  // namespace
