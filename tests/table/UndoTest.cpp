// Undo through the toolbar button: card moves flying back (with the card they
// had turned up turned down again), runs, waste cards back into the cycle
// list, the stock turns and the recycle, the lone ace between foundations,
// ten moves and ten undos, the steps that do not fit the table, and the
// cycle list kept whole over long random play with undos and restarts.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "GameHarness.h"
#include "data/DataManager.h"
#include "engine/core/Application.h"
#include "engine/ui/Layout.h"

namespace {

using namespace table_test;

// Going to the background is what makes the game save its table, so this has to come before saved
// values are read back.
void toBackground() { engine::Application::getInstance()->applicationDidEnterBackground(); }

constexpr const char* kUndoButton = "ui_res/Bt_CheXiao.png";

// The helpers act through real touches and then let the table settle, so a test sees it at rest.
// Tests that look at cards in flight tap through the harness directly and settle later.
class UndoTest : public ::testing::Test {
  protected:
    void undo() {
        // The button is looked up on every call, because a relaunch replaces the scene and with it
        // the button.
        game.tap(game.findByImage(kUndoButton));
        game.settle();
    }
    void tapCard(int id) {
        game.tap(game.card(id));
        game.settle();
    }
    void draw() {
        // The front of this list is the top stock card. The stock must not be empty here: front()
        // on an empty vector is undefined.
        game.tap(table()->getBeganVector().front());
        game.settle();
    }
    // Meant for an empty stock, when no card lies over the slot and the tap reaches the slot
    // itself.
    void recycle() {
        game.tap(game.slot(0));
        game.settle();
    }
    MainScene* table() const { return game.table(); }
    DataManager* data() const { return DataManager::getInstance(); }
    // Places are counted from the waste slot's centre: -1, 0 and 1 are the left, middle and right
    // of the fan. With a deal space of 40 they lie at -40, 0 and +40.
    engine::Vec2 wasteFan(int place) const {
        return table()->getEmptyPosition(1) +
               engine::Vec2(table()->getDealSpace() * static_cast<float>(place), 0);
    }
    static void expectAt(const BasePoker* poker, const engine::Vec2& place) {
        EXPECT_NEAR(poker->getPosition().x, place.x, 0.01f) << "card " << poker->getID();
        EXPECT_NEAR(poker->getPosition().y, place.y, 0.01f) << "card " << poker->getID();
    }

    GameHarness game;
};

TEST_F(UndoTest, TheTurnedUpCardLiesFaceDownAgainUnderTheReturningCard) {
    const int hidden = card(kDiamonds, 4), seven = card(kHearts, 7), eight = card(kSpades, 8);
    Position position;
    position.piles[6] = down({hidden}) + up({seven});
    position.piles[7] = up({eight});
    position.fillRest();
    // The last two arguments are the score and the number of moves the saved game starts with.
    launchOn(game, position, 50, 3);

    tapCard(seven);
    ASSERT_EQ(game.pile(7).back()->getID(), seven);
    ASSERT_TRUE(game.card(hidden)->isShowing());
    ASSERT_EQ(data()->getCurScore(), 55) << "the move turned a card up (+5)";

    // Tapped without settling, unlike undo(), so that the card can be examined while it is in the
    // air.
    game.tap(game.findByImage(kUndoButton));
    // While the card flies back the table takes no touches.
    EXPECT_TRUE(table()->getTouchMask()->isTouchEnabled());
    EXPECT_EQ(game.card(seven)->getZOrder(), MainScene::kMovingZOrder);
    game.settle();
    EXPECT_FALSE(table()->getTouchMask()->isTouchEnabled());

    EXPECT_EQ(readPosition(game), position) << describe(readPosition(game));
    BasePoker* returned = game.card(seven);
    expectAt(returned, game.card(hidden)->getPosition() + engine::Vec2(0, table()->getHideSpace()));
    EXPECT_EQ(returned->getZOrder(), 1);
    EXPECT_TRUE(returned->isTouchEnabled());
    // Both directions of the card chain have to be mended: the seven points back to the card
    // beneath it, and the eight no longer points to the seven.
    EXPECT_EQ(returned->getPrePoker(), game.card(hidden));
    EXPECT_EQ(game.card(eight)->getNextPoker(), nullptr);
    EXPECT_EQ(data()->getCurScore(), 50) << "the turn-over bonus is gone";
    // Three moves from the save, one for the move and one for the undo.
    EXPECT_EQ(data()->getCurMoveTimes(), 5) << "the move and its undo both count";
    EXPECT_EQ(data()->getCurStepsIdx(), 0);

    // Face down again, it takes no touch, as at the deal: a tap on its strip counts nothing.
    EXPECT_FALSE(game.card(hidden)->isTouchEnabled());
    // A point 4 below the upper edge of the hidden card. The returned seven hangs only the hide
    // space lower, so this narrow strip is all of the hidden card that a finger can reach.
    const engine::Vec2 strip = GameHarness::centreOf(game.card(hidden)) +
                               engine::Vec2(0, game.card(hidden)->getContentSize().height / 2 - 4);
    game.tap(strip);
    game.settle();
    EXPECT_EQ(data()->getCurMoveTimes(), 5);
    EXPECT_EQ(readPosition(game), position);
}

// Undo pressed as soon as the move has landed, while the uncovered card is
// still turning over: it must end face down, at its size and place.
TEST_F(UndoTest, AnUndoDuringTheTurnOverLeavesTheCardFaceDown) {
    const int hidden = card(kDiamonds, 4), seven = card(kHearts, 7), eight = card(kSpades, 8);
    Position position;
    position.piles[6] = down({card(kClubs, 2), hidden}) + up({seven});
    position.piles[7] = up({eight});
    position.fillRest();
    launchOn(game, position);
    // Kept as a copy before anything moves, since the turn-over animates this very card.
    const engine::Vec2 place = game.card(hidden)->getPosition();

    // No settling here: the loop below advances frame by frame and stops as soon as the table
    // takes touches again, which is the earliest moment an undo can be pressed.
    game.tap(game.card(seven));
    while (table()->getTouchMask()->isTouchEnabled()) game.step();
    // Guards the test itself: if the turn-over had already ended, the undo would not meet the
    // situation under test.
    ASSERT_GT(game.card(hidden)->getNumberOfRunningActionsByTag(MainScene::kCardAnimationTag), 0u);
    game.tap(game.findByImage(kUndoButton));
    game.settle();
    EXPECT_EQ(readPosition(game), position) << describe(readPosition(game));
    // An undo that left the animation half done could leave the card squeezed in width.
    EXPECT_FLOAT_EQ(game.card(hidden)->getScaleX(), 1.0f);
    expectAt(game.card(hidden), place);
    expectAt(game.card(seven), place + engine::Vec2(0, table()->getHideSpace()));
}

TEST_F(UndoTest, ARunFliesBackWholeInItsOrder) {
    const int nine = card(kSpades, 9), eight = card(kHearts, 8), seven = card(kClubs, 7),
              ten = card(kHearts, 10);
    Position position;
    position.piles[6] = down({card(kDiamonds, 2)}) + up({nine, eight, seven});
    position.piles[7] = up({ten});
    position.fillRest();
    launchOn(game, position);

    // The nine is covered but for its top edge.
    const engine::Size& size = game.card(nine)->getContentSize();
    // The point is 6 below the nine's upper edge. The eight lies over the rest of it, and a tap
    // there would pick up a shorter run.
    game.tap(game.card(nine)->convertToWorldSpace({size.width / 2, size.height - 6}));
    game.settle();
    // The ten and the three cards of the run.
    ASSERT_EQ(game.pile(7).size(), 4u);
    undo();
    EXPECT_EQ(readPosition(game), position) << describe(readPosition(game));
    const std::vector<BasePoker*> column = game.pile(6);
    const float hide = table()->getHideSpace(), show = table()->getShowSpace();
    // The first card of the run hangs by the hide space because a face-down card is above it, the
    // others by the show space. With -17 and -40 the three lie 17, 57 and 97 below the face-down
    // card.
    expectAt(column[1], column[0]->getPosition() + engine::Vec2(0, hide));
    expectAt(column[2], column[1]->getPosition() + engine::Vec2(0, show));
    expectAt(column[3], column[2]->getPosition() + engine::Vec2(0, show));
    for (BasePoker* poker : column) EXPECT_EQ(poker->getRowPosition(), 6);
}

TEST_F(UndoTest, TheLastCardOfTheCycleListComesBackIntoIt) {
    const int two = card(kHearts, 2);
    Position position;
    position.piles[1] = up({two});
    position.piles[2] = up({card(kHearts, 1)});
    position.fillRest();
    launchOn(game, position);

    tapCard(two);
    // With the two gone the cycle list is empty, so the undo has no neighbouring card to put it
    // next to.
    ASSERT_TRUE(table()->getDealVector().empty());
    ASSERT_TRUE(table()->getExtraVector().empty());
    undo();
    ASSERT_EQ(table()->getDealVector().size(), 1u);
    EXPECT_EQ(table()->getDealVector().back()->getID(), two);
    // A single waste card lies at the left place of the fan, not on the centre of the slot.
    expectAt(game.card(two), wasteFan(-1));
    EXPECT_EQ(cycleIds(table()), std::vector<int>{two});
    EXPECT_TRUE(game.slot(0)->isTouchEnabled()) << "the stock is still empty";

    // Recycling proves that the card is really part of the list again and does not merely lie on
    // the waste.
    recycle();
    ASSERT_EQ(table()->getBeganVector().size(), 1u);
    EXPECT_EQ(table()->getBeganVector().front()->getID(), two);
}

TEST_F(UndoTest, ThreeCardTurnReturnsToTheStockInItsFormerOrder) {
    const int bottom = card(kSpades, 12), top = card(kSpades, 13);
    const std::vector<int> stockIds = {card(kClubs, 2), card(kClubs, 3), card(kClubs, 4), card(kClubs, 5)};
    Position position;
    position.piles[1] = up({bottom, top});
    // The first id pushed is the top stock card, so these cards are turned in the order in which
    // they are listed.
    for (int id : stockIds) position.piles[0].push_back({id, false});
    position.fillRest();
    data()->setFlipMode(FLIP_THREE_CARDS);
    launchOn(game, position);
    // Noted before the draw, which pushes these two cards together to make room for the new group.
    const engine::Vec2 bottomPlace = game.card(bottom)->getPosition(),
                       topPlace = game.card(top)->getPosition();

    draw();
    ASSERT_EQ(table()->getDealVector().size(), 5u);
    // The three turned cards join the two on the waste, and the former top stock card ends up on
    // top there as well.
    ASSERT_EQ(table()->getDealVector().back()->getID(), stockIds[0]);
    undo();
    EXPECT_EQ(readPosition(game), position) << describe(readPosition(game));
    const std::vector<BasePoker*>& stock = table()->getBeganVector();
    for (size_t j = 0; j < stock.size(); ++j) {
        // The bottom card lies on the slot's centre and each card above it one step further out.
        // With four cards the top one, j = 0, is three steps away, 3 * 0.2 = 0.6.
        expectAt(stock[j], table()->getEmptyPosition(0) +
                               table()->getBeganSpace() * static_cast<float>(stock.size() - 1 - j));
        EXPECT_EQ(stock[j]->isTouchEnabled(), j == 0) << "only the top stock card takes touches";
        EXPECT_EQ(stock[j]->getZOrder(), 0);
    }
    // The waste fan is spread again and its old top card is playable.
    expectAt(game.card(bottom), bottomPlace);
    expectAt(game.card(top), topPlace);
    EXPECT_TRUE(game.card(top)->isTouchEnabled());
    EXPECT_FALSE(game.card(bottom)->isTouchEnabled());
    EXPECT_EQ(cycleListFault(table()), "");
}

TEST_F(UndoTest, RecycleIsLaidOutAgainAndItsCounterStays) {
    Position position;
    position.piles[1] = up({card(kClubs, 2), card(kClubs, 3), card(kClubs, 4), card(kClubs, 5)});
    position.fillRest();
    launchOn(game, position, 200);
    // Set after the launch so that the recycle is counted from a known zero.
    data()->setCurFlipNumber(0);

    recycle();
    ASSERT_EQ(table()->getBeganVector().size(), 4u);
    ASSERT_EQ(data()->getCurFlipNumber(), 1);
    undo();
    EXPECT_EQ(readPosition(game), position) << describe(readPosition(game));
    const std::vector<BasePoker*>& waste = table()->getDealVector();
    // Only the last three waste cards are fanned out. Older ones stay stacked at the left place,
    // which is why the first two of the four share it.
    expectAt(waste[0], wasteFan(-1));
    expectAt(waste[1], wasteFan(-1));
    expectAt(waste[2], wasteFan(0));
    expectAt(waste[3], wasteFan(1));
    EXPECT_TRUE(waste[3]->isTouchEnabled());
    EXPECT_TRUE(game.slot(0)->isTouchEnabled());
    // The undo brings back the score from before the recycle, although the recycle counter checked
    // next is left as it is.
    EXPECT_EQ(data()->getCurScore(), 200);
    EXPECT_EQ(data()->getCurFlipNumber(), 1) << "a later recycle is charged as if this one had stayed";
    EXPECT_EQ(cycleListFault(table()), "");
}

TEST_F(UndoTest, TheLoneAceGoesBackToItsFoundation) {
    const int ace = card(kHearts, 1);
    Position position;
    position.piles[3] = up({ace});
    position.fillRest();
    launchOn(game, position);

    tapCard(ace);
    // Foundations are searched from slot 2 upwards, so the ace leaves slot 3 for slot 2.
    ASSERT_EQ(game.card(ace)->getRowPosition(), 2) << "the ace moves to the first other empty foundation";
    undo();
    EXPECT_EQ(readPosition(game), position);
    // The lowest card of a pile is chained to the slot itself, so the undo has to link it to slot
    // 3 and release slot 2.
    EXPECT_EQ(game.card(ace)->getPrePoker(), game.slot(3));
    EXPECT_EQ(game.slot(2)->getNextPoker(), nullptr);
    expectAt(game.card(ace), table()->getEmptyPosition(3));
}

// A card played off a three-card group goes back to its own place in the cycle list,
// so the next pass turns the cards up in the same order as without the move.
TEST_F(UndoTest, AWasteCardReturnsToItsPlaceInTheCycleList) {
    const std::vector<int> stockIds = {card(kHearts, 1), card(kClubs, 3), card(kClubs, 4), card(kClubs, 5)};
    Position position;
    for (int id : stockIds) position.piles[0].push_back({id, false});
    position.fillRest();
    data()->setFlipMode(FLIP_THREE_CARDS);
    launchOn(game, position);

    draw();
    // Taken after the draw and before the ace is played, because this is the state the undo has to
    // restore.
    const std::vector<int> cycleAfterDraw = cycleIds(table());
    ASSERT_EQ(table()->getDealVector().back()->getID(), stockIds[0]);
    tapCard(stockIds[0]);  // the ace, first of its group, to a foundation
    ASSERT_EQ(game.card(stockIds[0])->getRowPosition(), 2);
    undo();
    // The ace lies on top of the waste but comes first of its group in the cycle list. Appending
    // it behind the other waste cards would match the table by eye and still change the order of
    // the next pass.
    EXPECT_EQ(cycleIds(table()), cycleAfterDraw);
    EXPECT_EQ(cycleListFault(table()), "");
}

// After a restart the place a waste card left is no longer known: it goes to
// the end of the waste cards, where a singly turned card lies.
TEST_F(UndoTest, AWasteMoveFromBeforeARestartStillReturnsIntoTheCycleList) {
    const int two = card(kHearts, 2);
    const std::vector<int> wasteIds = {card(kClubs, 7), card(kClubs, 8), two};
    Position position;
    for (int id : wasteIds) position.piles[1].push_back({id, true});
    position.piles[2] = up({card(kHearts, 1)});
    position.piles[0] = down({card(kSpades, 2), card(kSpades, 3)});
    position.fillRest();
    launchOn(game, position);

    tapCard(two);
    // Saves the table and its step log; without it the relaunch would have no record of the move
    // to undo.
    engine::Application::getInstance()->applicationDidEnterBackground();
    game.relaunch();
    game.settle();
    undo();
    EXPECT_EQ(readPosition(game), position) << describe(readPosition(game));
    // The cycle list holds the waste from bottom to top, followed by the stock from its top card
    // down.
    EXPECT_EQ(cycleIds(table()),
              (std::vector<int>{wasteIds[0], wasteIds[1], two, card(kSpades, 2), card(kSpades, 3)}));
}

TEST_F(UndoTest, TenActionsAndTenUndosGiveBackTheDeal) {
    game.launch();  // the first launch deals
    ASSERT_TRUE(game.waitForDeal());
    const Position dealt = readPosition(game);
    for (int action = 0; action < 10; ++action) {
        // The game's own hint picks each action, so every tap is a legal move and the deal need
        // not be known. A suggestion in row 0 is a stock card and means drawing.
        BasePoker* suggested = table()->checkPrompt();
        ASSERT_NE(suggested, nullptr);
        if (suggested->getRowPosition() == 0) {
            draw();
        } else {
            game.tap(suggested);
            game.settle();
        }
    }
    // Each of the ten actions must have logged exactly one step, otherwise ten undos would not
    // lead back to the deal.
    ASSERT_EQ(data()->getCurStepsIdx(), 10);
    ASSERT_EQ(data()->getCurMoveTimes() > 0, true);
    const int movesBefore = data()->getCurMoveTimes();
    for (int i = 0; i < 10; ++i) undo();
    EXPECT_EQ(readPosition(game), dealt) << describe(readPosition(game));
    EXPECT_EQ(data()->getCurScore(), 0);
    // Undos never reduce the move count; each one adds to it like a move.
    EXPECT_EQ(data()->getCurMoveTimes(), movesBefore + 10);
    EXPECT_EQ(cycleListFault(table()), "");
}

// The undo button lies outside the draw's touch mask: pressed while drawn
// cards still fly (the draw's step is recorded when they land) it must not
// take back the step below, or cards in the stock would land as waste cards.
TEST_F(UndoTest, UndoPressedWhileADrawFliesKeepsThePilesWhole) {
    data()->setFlipMode(FLIP_THREE_CARDS);
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    // This first draw is settled and its step recorded, so there is an older step that an early
    // undo could wrongly take back.
    draw();
    // Not settled: the second group is still on its way when the undo button is pressed.
    game.tap(table()->getBeganVector().front());
    ASSERT_TRUE(table()->getFlipMask()->isTouchEnabled()) << "the second draw should still fly";
    game.tap(game.findByImage(kUndoButton));
    game.settle();
    EXPECT_EQ(cycleListFault(table()), "");
    for (BasePoker* poker : table()->getBeganVector()) {
        EXPECT_FALSE(poker->isShowing());
        EXPECT_EQ(poker->getRowPosition(), 0) << "card " << poker->getID();
    }
    for (BasePoker* poker : table()->getDealVector()) {
        EXPECT_TRUE(poker->isShowing());
        EXPECT_EQ(poker->getRowPosition(), 1) << "card " << poker->getID();
    }
    // Both draws are recorded. Had the early undo taken back the first one, only one step would be
    // left here.
    EXPECT_EQ(data()->getCurStepsIdx(), 2) << "the undo was not taken while the draw landed";
    EXPECT_EQ(table()->getDealVector().size(), 6u);
    // Once it has landed, undo takes it back.
    game.tap(game.findByImage(kUndoButton));
    game.settle();
    // Only the second group of three returns to the stock, the first stays on the waste.
    EXPECT_EQ(table()->getDealVector().size(), 3u);
    EXPECT_EQ(cycleListFault(table()), "");
}

// Steps that do not describe the table, written straight into the log (a
// damaged store, or a "move_steps_id" set back onto old steps).
struct BadStep {
    const char* name;
    // For a move, pokerPos is the pile the card came from and isShow tells whether the move turned
    // up a card there. A turn of the stock has pokerPos 0 and its number of cards in deleteValue,
    // which is -1 for other steps. A recycle is written with card -1, pile 0 and isShow true.
    int pokerId, pokerPos;
    bool isShow;
    int deleteValue;
};

// The rows fit the one table built in the test below: the club nine is the only waste card, the
// stock and column 7 are empty and the club ten lies in pile 10. Each row breaks a single
// condition an undo depends on; pile 14, for instance, is beyond the last slot, 12.
const BadStep kBadSteps[] = {
    {"card_not_on_the_table", 60, 6, false, -1},
    {"recycle_with_an_empty_stock", -1, 0, true, -1},
    {"three_card_turn_with_one_waste_card", 5, 0, false, 3},
    {"turn_of_zero_cards", 5, 0, false, 0},
    {"turn_naming_another_card", 5, 0, false, 1},
    {"move_from_no_pile", 5, 14, false, -1},
    // The club nine still lies on the waste: moving it "back" would list it twice.
    {"move_of_a_card_still_on_the_waste", card(kClubs, 9), 6, false, -1},
    {"move_back_onto_its_own_pile", card(kClubs, 10), 10, false, -1},
    {"move_back_onto_a_card_it_does_not_fit", card(kClubs, 10), 2, false, -1},
    {"move_that_turned_up_a_card_of_an_empty_column", card(kClubs, 10), 7, true, -1},
};

class UndoBadStep : public ::testing::TestWithParam<BadStep> {};

// The names serve directly as test names, so they may hold only letters, digits and underscores.
std::string badStepName(const ::testing::TestParamInfo<BadStep>& param) { return param.param.name; }

TEST_P(UndoBadStep, IsDroppedWithOneLogLineAndChangesNothingElse) {
    GameHarness game;
    Position position;
    position.piles[1] = up({card(kClubs, 9)});
    position.fillRest({card(kClubs, 10)});
    launchOn(game, position, 70, 4);
    engine::KeyValueStore& store = game.store();
    const BadStep& step = GetParam();
    // Written after the launch, straight into the store that the undo reads. A step index of 1
    // makes the keys ending in _1 the latest step.
    store.setIntegerForKey("move_steps_id", 1);
    store.setIntegerForKey("poker_id_1", step.pokerId);
    store.setIntegerForKey("poker_pos_1", step.pokerPos);
    store.setBoolForKey("poker_isshow_1", step.isShow);
    store.setIntegerForKey("poker_delete_1", step.deleteValue);
    // Different from the score of 70 on the table, so a step applied even in part would show in
    // the score.
    store.setIntegerForKey("poker_score_1", 30);

    game.tap(game.findByImage(kUndoButton));
    game.settle();
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(readPosition(game), position) << describe(readPosition(game));
    EXPECT_EQ(data->getCurScore(), 70);
    EXPECT_EQ(data->getCurMoveTimes(), 4);
    // The bad step is used up rather than kept, so it cannot block the undo button from then on.
    EXPECT_EQ(data->getCurStepsIdx(), 0);
    int dropped = 0;
    // rfind with start 0 matches only at the beginning of the line, and each match adds 1 to the
    // count.
    for (const std::string& line : game.log()) dropped += line.rfind("undo step 1 dropped: ", 0) == 0;
    EXPECT_EQ(dropped, 1);
    // A dropped step flies no card, so no landing would come to lift the touch mask.
    EXPECT_FALSE(game.table()->getTouchMask()->isTouchEnabled());
    EXPECT_EQ(cycleListFault(game.table()), "");
    toBackground();
    int saved = 0;
    // The save keeps a card count for each slot. A card lost or listed twice by the undo would
    // move the sum away from 52.
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) saved += data->getMaxVectorNumber(slot);
    EXPECT_EQ(saved, 52) << "the save holds each card once";
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoBadStep, ::testing::ValuesIn(kBadSteps), badStepName);

TEST_F(UndoTest, AnEmptyLogOnlyClicks) {
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    const Position dealt = readPosition(game);
    // Counted after the deal, so that the sounds of the launch and the deal do not enter the
    // comparison.
    const size_t soundsBefore = game.audio()->requests().size();
    game.tap(game.findByImage(kUndoButton));
    game.settle();
    EXPECT_EQ(readPosition(game), dealt);
    EXPECT_EQ(data()->getCurMoveTimes(), 0);
    EXPECT_EQ(game.audio()->requests().size(), soundsBefore + 1) << "the button's click";
}

// The shape of the whole table: 52 distinct cards, each pile's cards carrying its slot index.
std::string tableFault(const GameHarness& game) {
    const Position position = readPosition(game);
    // The set counts different cards and count counts all of them. Both are needed: one card
    // listed twice while another is missing still gives a count of 52, but only 51 ids.
    std::set<int> ids;
    size_t count = 0;
    for (const Pile& pile : position.piles) {
        count += pile.size();
        for (const SavedCard& saved : pile) ids.insert(saved.id);
    }
    if (count != 52 || ids.size() != 52) return "the piles hold " + std::to_string(count) + " cards";
    for (BasePoker* poker : game.table()->getBeganVector()) {
        if (poker->getRowPosition() != 0 || poker->isShowing()) return "a stock card is out of place";
    }
    for (BasePoker* poker : game.table()->getDealVector()) {
        if (!poker->isShowing()) return "a waste card lies face down";
    }
    // Foundations and columns only; the stock and the waste have their own checks above.
    for (int slot = 2; slot < 13; ++slot) {
        for (BasePoker* poker : game.pile(slot)) {
            if (poker->getRowPosition() != slot)
                return "card " + std::to_string(poker->getID()) + " in the wrong pile";
        }
    }
    // An empty text means that no fault was found, so callers can compare with "" and get the
    // description in the failure message.
    return "";
}

// Random play, checked after every action: draws in both modes (the mode
// changes between draws), plays off the waste and the columns, recycles,
// undos, restarts through a relaunch, and the same deal dealt again.
class UndoRandomPlay : public ::testing::TestWithParam<unsigned> {};

TEST_P(UndoRandomPlay, KeepsTheCycleListWholeAndInStockOrder) {
    GameHarness game;
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    // The seed is the test parameter and the generator's sequence is fixed by the standard, so a
    // failing seed replays the same choices.
    std::mt19937 random(GetParam());
    // Kept across actions to save the lookup. It is valid only until the next relaunch, which is
    // why that branch fetches it again.
    engine::Node* undoButton = game.findByImage(kUndoButton);
    std::map<std::string, int> changed;
    // The cycle list before each step recorded in this process: an undo must give it back exactly.
    std::vector<std::vector<int>> cycleBeforeStep;
    DataManager* data = DataManager::getInstance();
    std::string trail;
    for (int action = 0; action < 400; ++action) {
        MainScene* table = game.table();
        // These snapshots are taken before the action and compared once the table has settled
        // after it.
        const Position before = readPosition(game);
        const std::vector<int> cycleBefore = cycleIds(table);
        const int stepsBefore = data->getCurStepsIdx();
        // The latest logged step is read now, because an undo removes it and the failure message
        // further down still has to name it.
        tRetreatData last;
        data->getRetreatData(last);
        const std::string lastStep = "step id " + std::to_string(last.pokerId) + " pos " +
                                     std::to_string(last.pokerPos) + " show " +
                                     std::to_string(last.pokerIsShow) + " delete " +
                                     std::to_string(last.pokerDelete) + "\n" + describe(before);
        // Out of 100, undo gets 30, draw 25, the waste 15, suggested cards 26, the relaunch 3 and
        // the same deal 1. Undos are frequent enough to reach back through several steps in a row.
        const int choice = static_cast<int>(random() % 100);
        std::string what;
        if (choice < 30) {
            what = "undo";
            game.tap(undoButton);
        } else if (choice < 55) {
            // Switching the mode before a draw leaves steps of one and of three cards mixed in the
            // log, so an undo must go by the step and not by the current mode.
            DataManager::getInstance()->setFlipMode(random() % 2 ? FLIP_THREE_CARDS : FLIP_ONE_CARD);
            what = "draw";
            if (!table->getBeganVector().empty()) {
                game.tap(table->getBeganVector().front());
            } else {
                game.tap(game.slot(0));
            }
        } else if (choice < 70) {
            what = "play the waste";
            // The top waste card may have nowhere to go. The tap then logs no step, and the
            // comparison of step counts below skips it.
            if (!table->getDealVector().empty()) game.tap(table->getDealVector().back());
        } else if (choice < 96) {
            what = "play a suggested card";
            BasePoker* suggested = table->checkPrompt();
            // A hint that points to the stock is ignored, as drawing has a branch of its own.
            if (suggested && suggested->getRowPosition() != 0) game.tap(suggested);
        } else if (choice < 99) {
            what = "relaunch";
            // The save has to come first, since the relaunched game is restored from it.
            engine::Application::getInstance()->applicationDidEnterBackground();
            game.relaunch();
            undoButton = game.findByImage(kUndoButton);
            cycleBeforeStep.clear();  // the restore lays the waste out as singly turned
        } else {
            what = "same deal again";
            table->againGame();
            ASSERT_TRUE(game.waitForDeal());
            // The game begins anew, so cycle lists remembered from the previous one no longer
            // belong to any step.
            cycleBeforeStep.clear();
        }
        ASSERT_TRUE(game.settle()) << what;
        // Only actions that altered the table are counted; a tap without effect does not help to
        // reach the minimum checked at the end.
        if (!(readPosition(game) == before)) ++changed[what];
        const int stepsAfter = data->getCurStepsIdx();
        trail += what + " steps " + std::to_string(stepsBefore) + "->" + std::to_string(stepsAfter) +
                 " mode " + std::to_string(data->getFlipMode()) + " stock " +
                 std::to_string(game.table()->getBeganVector().size()) + " waste " +
                 std::to_string(game.table()->getDealVector().size()) + "\n";
        // One step more means that a move, draw or recycle was logged, so the list from before it
        // goes on the stack.
        if (stepsAfter == stepsBefore + 1) cycleBeforeStep.push_back(cycleBefore);
        // One step fewer means an undo. The stack can be empty although steps remain, because the
        // log survives a relaunch while the stack is cleared there; such undos go without this
        // exact comparison.
        if (stepsAfter == stepsBefore - 1 && !cycleBeforeStep.empty()) {
            // The message carries the undone step, the table before it and the last 3000
            // characters of the trail, enough to follow how the fault came about.
            ASSERT_EQ(cycleIds(game.table()), cycleBeforeStep.back())
                << "after action " << action << ": " << what << lastStep
                << trail.substr(trail.size() > 3000 ? trail.size() - 3000 : 0);
            cycleBeforeStep.pop_back();
        }
        // A won game stops running. Leaving here skips the shape checks, which are meant for a
        // table still in play.
        if (!game.table()->isRunning()) break;  // won
        ASSERT_EQ(cycleListFault(game.table()), "") << "after action " << action << ": " << what;
        ASSERT_EQ(tableFault(game), "") << "after action " << action << ": " << what << "\n"
                                        << describe(readPosition(game));
    }
    // The mix really played: every kind of action changed the table several times.
    for (const char* kind : {"undo", "draw", "play a suggested card"}) EXPECT_GT(changed[kind], 20) << kind;
}

// The upper bound is exclusive, so the seeds are 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoRandomPlay, ::testing::Range(1u, 13u));

}  // namespace
