// The table following the settings the dialogs change while a game is on it:
// the background picture, the card back and the hand mode. The dialogs store
// the new value and then ask DataManager to report the change, as here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/scene/Sprite.h"

namespace {

using table_test::GameHarness;

class AppearanceTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so each test can count on a finished
    // deal.
    void SetUp() override {
        _game.launch();
        ASSERT_TRUE(_game.waitForDeal());
    }
    // Keyed by card id, so two snapshots compare card by card whatever order cards() returns.
    std::map<int, engine::Vec2> cardPlaces() const {
        std::map<int, engine::Vec2> places;
        for (Poker* poker : _game.cards()) places[poker->getID()] = poker->getPosition();
        return places;
    }
    std::vector<engine::Vec2> slotPlaces() const {
        std::vector<engine::Vec2> places;
        for (int slot = 0; slot < 13; ++slot) places.push_back(_game.slot(slot)->getPosition());
        return places;
    }
    static void switchHand(eGestures hand) {
        DataManager::getInstance()->setGesture(hand);
        DataManager::getInstance()->updateGesture();
    }
    GameHarness _game;
};

TEST_F(AppearanceTest, NewBackgroundPictureAtOnce) {
    engine::Node* background =
        _game.findByImage("background/" + JsonManager::getInstance()->getExteriorWithID(101)->resources);
    ASSERT_NE(background, nullptr);
    // Taken before the change. The same node is checked afterwards, so the picture has to be
    // swapped on it in place, without moving it.
    const engine::Vec2 place = background->getPosition();
    DataManager::getInstance()->setBackgroundWithID(103);
    DataManager::getInstance()->updateBackground();
    EXPECT_EQ(background->imageFile(),
              "background/" + JsonManager::getInstance()->getExteriorWithID(103)->resources);
    EXPECT_EQ(background->getPosition(), place);
}

TEST_F(AppearanceTest, NewCardBackReachesTheFaceDownCards) {
    const std::string newBack = JsonManager::getInstance()->getExteriorWithID(203)->resources;
    DataManager::getInstance()->setPokerBgWithID(203);
    DataManager::getInstance()->updatePokerBg();
    int faceDown = 0;
    for (Poker* poker : _game.cards()) {
        if (poker->isShowing()) {
            // Face-up cards take their picture from their own id, so a new back must leave them
            // alone.
            EXPECT_EQ(poker->imageFile(), JsonManager::getInstance()->getPokerResource(poker->getID()));
        } else {
            EXPECT_EQ(poker->imageFile(), newBack);
            ++faceDown;
        }
    }
    // A fresh deal hides 45 cards: 24 in the stock and 0+1+...+6 = 21 under the column tops. The
    // count also proves that the face-down branch ran at all.
    EXPECT_EQ(faceDown, 45);
}

TEST_F(AppearanceTest, LeftHandMirrorsTheTopRowAndLeavesTheTableau) {
    const std::map<int, engine::Vec2> before = cardPlaces();
    const std::vector<engine::Vec2> slotsBefore = slotPlaces();
    switchHand(GESTURE_LEFT_HAND);

    MainScene* table = _game.table();
    EXPECT_EQ(table->getBeganSpace(), engine::Vec2(-0.2f, 0.2f));
    for (int slot = 0; slot < 13; ++slot) {
        // Slots 0 to 5 are reflected across the 640-wide table, x becoming 640 - x; the columns,
        // slots 6 to 12, keep their place. The height is never recomputed, so y is compared
        // exactly while x gets a tolerance for float rounding.
        const engine::Vec2 expected =
            slot <= 5 ? engine::Vec2(640 - slotsBefore[slot].x, slotsBefore[slot].y) : slotsBefore[slot];
        EXPECT_NEAR(_game.slot(slot)->getPositionX(), expected.x, 1e-3) << "slot " << slot;
        EXPECT_EQ(_game.slot(slot)->getPositionY(), expected.y) << "slot " << slot;
        // The table's own record of the slot must move with the slot's node, because the stock
        // places below are worked out from it.
        EXPECT_NEAR(table->getEmptyPosition(slot).x, expected.x, 1e-3) << "slot " << slot;
    }
    // The stock slot stands at x = 582 for the right hand, and 640 - 582 = 58.
    EXPECT_EQ(_game.slot(0)->getPosition(), engine::Vec2(58, 920));
    // The stock pile now leans to the left edge, as one dealt in left-hand mode.
    const std::vector<BasePoker*>& stock = table->getBeganVector();
    for (size_t i = 0; i < stock.size(); ++i) {
        // The vector starts with the top card, which lies furthest from the slot. With 24 cards,
        // index 0 is 23 steps of (-0.2, 0.2) away, at (53.4, 924.6), and index 23 lies on the slot
        // itself at (58, 920).
        const int position = 23 - static_cast<int>(i);
        const engine::Vec2 expected = table->getEmptyPosition(0) + table->getBeganSpace() * position;
        EXPECT_NEAR(stock[i]->getPositionX(), expected.x, 1e-3);
        EXPECT_NEAR(stock[i]->getPositionY(), expected.y, 1e-3);
    }
    for (Poker* poker : _game.cards()) {
        // Only column cards are held to their old place; the stock has just moved with its slot.
        if (BasePoker::isTableauSlot(poker->getRowPosition())) {
            EXPECT_EQ(poker->getPosition(), before.at(poker->getID())) << "card " << poker->getID();
        }
    }
}

TEST_F(AppearanceTest, SwitchingTheHandTwiceRestoresEveryPlace) {
    const std::map<int, engine::Vec2> before = cardPlaces();
    const std::vector<engine::Vec2> slotsBefore = slotPlaces();
    switchHand(GESTURE_LEFT_HAND);
    switchHand(GESTURE_RIGHT_HAND);
    for (int slot = 0; slot < 13; ++slot) {
        EXPECT_NEAR(_game.slot(slot)->getPositionX(), slotsBefore[slot].x, 1e-3) << "slot " << slot;
    }
    // Places are read afresh after both switches. Mirroring twice gives 640 - (640 - x), which can
    // differ from x by float rounding, hence the tolerance.
    for (const auto& [id, place] : cardPlaces()) {
        EXPECT_NEAR(place.x, before.at(id).x, 1e-3) << "card " << id;
        EXPECT_NEAR(place.y, before.at(id).y, 1e-3) << "card " << id;
    }
}

// A stored appearance id with no row, of any value, shows its group's first
// row: the table has its background and cards of their real size.
TEST(AppearanceStored, UnknownIdsFallBackToTheGroupsDefaultRow) {
    for (int id : {7, -3, 104, 999, 250}) {
        // Each id gets a new game, since the store has to hold it before the launch builds the
        // table.
        GameHarness game;
        game.store().setIntegerForKey("poker_id", id);
        game.store().setIntegerForKey("poker_bg_id", id);
        game.store().setIntegerForKey("background_id", id);
        game.launch();
        ASSERT_TRUE(game.waitForDeal());
        JsonManager* json = JsonManager::getInstance();
        EXPECT_NE(game.findByImage("background/" + json->getExteriorWithID(101)->resources), nullptr) << id;
        for (Poker* poker : game.cards()) {
            // A card left without a picture would have no width.
            EXPECT_GT(poker->getContentSize().width, 0) << id;
            if (!poker->isShowing()) {
                EXPECT_EQ(poker->imageFile(), json->getExteriorWithID(201)->resources) << id;
            }
        }
        EXPECT_TRUE(game.logged("JsonManager: no appearance row with id " + std::to_string(id))) << id;
    }
}

}  // namespace
