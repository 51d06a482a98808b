// Random play through the touch dispatcher (taps and drags on playable
// cards, the stock and its empty slot, draw-mode changes, undo), checking after
// every action that the table is still one consistent position: each card in
// exactly one pile, the views showing the piles, piles built by the rules,
// the face-up count right, only the playable cards taking touches.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PlayFixture.h"

namespace {

using namespace table_test;

// Empty when the table is consistent, else what is wrong: the table's own
// validate() (the model's piles and the views showing them), and only the
// playable cards taking touches.
std::string inconsistency(const PlayTable& play) {
    MainScene* table = play.table();
    if (std::string fault = table->validate(); !fault.empty()) return fault;
    const std::vector<BasePoker*> stock = table->getBeganVector();
    for (size_t i = 0; i < stock.size(); ++i) {
        if (stock[i]->isTouchEnabled() != (i == 0)) return "a stock card other than the top takes touches";
    }
    const std::vector<BasePoker*> waste = table->getDealVector();
    for (size_t i = 0; i < waste.size(); ++i) {
        if (waste[i]->isTouchEnabled() != (i + 1 == waste.size()))
            return "a waste card other than the top takes touches";
    }
    if (play.game.slot(0)->isTouchEnabled() != stock.empty()) return "the stock slot's touch is wrong";
    for (int slot = 2; slot <= 12; ++slot) {
        for (BasePoker* poker = play.game.slot(slot)->getNextPoker(); poker; poker = poker->getNextPoker()) {
            if (poker->isTouchEnabled() != poker->isShowing() &&
                poker->getNumberOfRunningActionsByTag(1001) == 0)
                return "card " + std::to_string(poker->getID()) + " takes touches by the wrong face";
        }
    }
    return "";
}

// One random action of a player who knows where the playable cards are.
void playRandomly(PlayTable& play, std::mt19937& random) {
    std::vector<Poker*> playable;
    for (Poker* poker : play.game.cards()) {
        if (poker->isTouchEnabled() && poker->isShowing()) playable.push_back(poker);
    }
    const int choice = static_cast<int>(random() % 12);
    if (choice < 2 || playable.empty()) {
        if (!play.table()->getBeganVector().empty()) {
            play.draw();
        } else {
            play.tapStockSlot();
        }
    } else if (choice < 8) {
        play.tapCard(playable[random() % playable.size()]->getID());
    } else if (choice < 9) {
        // A drop onto some card's place, legal or not.
        Poker* moving = playable[random() % playable.size()];
        std::vector<Poker*> all = play.game.cards();
        Poker* target = all[random() % all.size()];
        play.game.drag(play.visiblePoint(moving->getID()), target->getPosition() + engine::Vec2(0, -20), 5);
        play.game.settle();
    } else if (choice < 10) {
        play.data()->setFlipMode(random() % 2 ? FLIP_THREE_CARDS : FLIP_ONE_CARD);
    } else {
        play.table()->pressToolbarButton(MainScene::ToolbarButton::Undo);
        play.game.settle();
    }
}

TEST(PlayInvariants, RandomPlayKeepsOneConsistentTable) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PlayTable play;
        play.game.launch();  // the first launch deals a shuffled game
        ASSERT_TRUE(play.game.waitForDeal());
        std::mt19937 random(seed);
        for (int action = 0; action < 400 && play.table()->isRunning(); ++action) {
            playRandomly(play, random);
            ASSERT_EQ(inconsistency(play), "") << "after action " << action;
        }
    }
}

// validate() speaks up for what the views can get wrong beside the piles.
TEST(PlayInvariants, ValidateNamesABrokenLinkASlotIndexAndTheFaceUpCount) {
    PlayTable play;
    play.game.launch();
    ASSERT_TRUE(play.game.waitForDeal());
    ASSERT_EQ(play.table()->validate(), "");
    BasePoker* top = play.game.slot(12)->getLastPoker();
    BasePoker* below = top->getPrePoker();
    ASSERT_TRUE(top && below);

    top->setPrePoker(nullptr);
    EXPECT_NE(play.table()->validate(), "") << "a card held by one it does not lie on";
    top->setPrePoker(below);

    top->setRowPosition(11);
    EXPECT_NE(play.table()->validate(), "") << "a card carrying another pile's slot";
    top->setRowPosition(12);

    play.data()->setShowingNumber(play.data()->getShowingNumber() + 1);
    EXPECT_NE(play.table()->validate(), "") << "a face-up count that is off";
    play.data()->setShowingNumber(play.data()->getShowingNumber() - 1);
    EXPECT_EQ(play.table()->validate(), "");
}

}  // namespace
