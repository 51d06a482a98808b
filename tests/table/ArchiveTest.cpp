// The saved game: what a snapshot writes, how a restore lays out each pile,
// a round trip through a relaunch (stock order, undo history), a save during
// the deal, no save after a win, and damaged snapshots that must not be rebuilt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "GameHarness.h"
#include "data/DataManager.h"
#include "engine/core/Application.h"

namespace {

using namespace table_test;

void toBackground() { engine::Application::getInstance()->applicationDidEnterBackground(); }

void expectAt(const BasePoker* poker, const engine::Vec2& place, const char* what) {
    EXPECT_NEAR(poker->getPosition().x, place.x, 0.01f) << what << " card " << poker->getID();
    EXPECT_NEAR(poker->getPosition().y, place.y, 0.01f) << what << " card " << poker->getID();
}

// 10 in the stock, 3 on the waste, the heart ace on a foundation, and column 6
// holding one face-down card under two face-up ones.
Position restoreFixture() {
    Position position;
    position.piles[0] =
        down({card(kClubs, 2), card(kClubs, 3), card(kClubs, 4), card(kClubs, 5), card(kClubs, 6),
              card(kClubs, 7), card(kClubs, 8), card(kClubs, 9), card(kClubs, 10), card(kClubs, 11)});
    position.piles[1] = up({card(kSpades, 2), card(kSpades, 3), card(kSpades, 4)});
    position.piles[2] = up({card(kHearts, 1)});
    position.piles[6] = down({card(kDiamonds, 9)}) + up({card(kSpades, 8), card(kHearts, 7)});
    position.restFaceDownUnder(12);
    return position;
}

class ArchiveRestoreLayout : public ::testing::TestWithParam<engine::Size> {};

TEST_P(ArchiveRestoreLayout, LaysOutEveryPileWithItsPlacesLayersAndTouches) {
    GameHarness game(GetParam());
    const Position saved = restoreFixture();
    launchOn(game, saved);
    MainScene* table = game.table();
    ASSERT_EQ(readPosition(game), saved) << describe(readPosition(game));
    EXPECT_TRUE(game.logged("total size 52"));
    EXPECT_TRUE(DataManager::getInstance()->isArchiveSucess()) << "the restored game stays saved";

    const engine::Vec2 p0 = table->getEmptyPosition(0), p1 = table->getEmptyPosition(1);
    const engine::Vec2 fan(table->getDealSpace(), 0);
    const std::vector<BasePoker*>& stock = table->getBeganVector();
    for (size_t j = 0; j < stock.size(); ++j) {
        expectAt(stock[j], p0 + table->getBeganSpace() * static_cast<float>(stock.size() - 1 - j), "stock");
        EXPECT_EQ(stock[j]->getZOrder(), 0);
        EXPECT_EQ(stock[j]->getRowPosition(), 0);
        EXPECT_EQ(stock[j]->isTouchEnabled(), j == 0) << "only the top stock card takes touches";
    }
    const std::vector<BasePoker*>& waste = table->getDealVector();
    expectAt(waste[0], p1 - fan, "waste");
    expectAt(waste[1], p1, "waste");
    expectAt(waste[2], p1 + fan, "waste");
    for (size_t i = 0; i < waste.size(); ++i) {
        EXPECT_EQ(waste[i]->getZOrder(), 1);
        EXPECT_EQ(waste[i]->isTouchEnabled(), i == 2) << "only the top waste card takes touches";
    }

    const std::vector<BasePoker*> column = game.pile(6);
    expectAt(column[0], table->getEmptyPosition(6), "column");
    expectAt(column[1], column[0]->getPosition() + engine::Vec2(0, table->getHideSpace()), "column");
    expectAt(column[2], column[1]->getPosition() + engine::Vec2(0, table->getShowSpace()), "column");
    EXPECT_FALSE(column[0]->isTouchEnabled());
    EXPECT_TRUE(column[1]->isTouchEnabled() && column[2]->isTouchEnabled());
    EXPECT_EQ(column[0]->getPrePoker(), game.slot(6));
    EXPECT_EQ(column[2]->getPrePoker(), column[1]);

    BasePoker* ace = game.pile(2).at(0);
    expectAt(ace, table->getEmptyPosition(2), "foundation");
    EXPECT_TRUE(ace->isTouchEnabled());

    // Waste bottom to top, then the stock top to bottom.
    std::vector<int> expectedCycle;
    for (const SavedCard& one : saved.piles[1]) expectedCycle.push_back(one.id);
    for (const SavedCard& one : saved.piles[0]) expectedCycle.push_back(one.id);
    EXPECT_EQ(cycleIds(table), expectedCycle);
    EXPECT_EQ(cycleListFault(table), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ArchiveRestoreLayout,
                         ::testing::Values(engine::Size(640, 1136), engine::Size(640, 960),
                                           engine::Size(768, 1024)));

TEST(ArchiveSave, WritesEveryPileTheFlagAndTheDeckOrder) {
    GameHarness game;
    // 10 in the stock, 5 on the waste, an ace on each of two foundations, 35 in the columns.
    Position position;
    for (int rank = 2; rank <= 11; ++rank) position.piles[0].push_back({card(kClubs, rank), false});
    position.piles[1] =
        up({card(kSpades, 2), card(kSpades, 3), card(kSpades, 4), card(kSpades, 5), card(kSpades, 6)});
    position.piles[3] = up({card(kHearts, 1)});
    position.piles[5] = up({card(kDiamonds, 1)});
    position.piles[7] = down({card(kClubs, 12)}) + up({card(kClubs, 13)});
    position.restFaceDownUnder(12);
    position.piles[12].back().up = true;
    launchOn(game, position);
    DataManager* data = DataManager::getInstance();
    // The background writes the whole snapshot itself: forget the one the launch read.
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) data->setMaxVectorNumber(slot, 0);
    data->setArchieveSucessBool(false);

    toBackground();
    EXPECT_TRUE(data->isArchiveSucess());
    const int expectedCounts[] = {10, 5, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 33};
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        EXPECT_EQ(data->getMaxVectorNumber(slot), expectedCounts[slot]) << "slot " << slot;
        for (int i = 0; i < expectedCounts[slot]; ++i) {
            tArchieveData record;
            data->getArchieveData(slot, i, record);
            EXPECT_EQ(record.pokerId, position.piles[slot][i].id) << slot << "/" << i;
            EXPECT_EQ(record.isShow, position.piles[slot][i].up) << slot << "/" << i;
        }
    }
    for (int i = 0; i < BasePoker::kCardCount; ++i) EXPECT_EQ(data->getArchieveOrder(i), i);

    // The log: each slot's count in slot order, then the flag.
    std::vector<std::string> lines;
    for (const std::string& line : game.log()) {
        if (line.rfind("row:", 0) == 0 || line == "存档成功!!!!") lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 14u);
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        EXPECT_EQ(lines[slot],
                  "row:" + std::to_string(slot) + "===max:" + std::to_string(expectedCounts[slot]));
    }
    EXPECT_EQ(lines.back(), "存档成功!!!!");
}

// Taps the top stock card and lets the draw land.
void draw(GameHarness& game) {
    game.tap(game.table()->getBeganVector().front());
    game.settle();
}

TEST(ArchiveRoundTrip, RelaunchKeepsPilesStockOrderAndUndoHistory) {
    GameHarness game;
    game.launch();  // the first launch deals
    ASSERT_TRUE(game.waitForDeal());
    const Position dealt = readPosition(game);
    for (int i = 0; i < 5; ++i) draw(game);
    const Position played = readPosition(game);
    const std::vector<int> cycleBefore = cycleIds(game.table());
    const int score = DataManager::getInstance()->getCurScore();
    EXPECT_EQ(DataManager::getInstance()->getCurStepsIdx(), 5);

    toBackground();
    game.relaunch();
    game.settle();
    ASSERT_EQ(readPosition(game), played) << describe(readPosition(game));
    EXPECT_EQ(cycleIds(game.table()), cycleBefore);
    EXPECT_EQ(DataManager::getInstance()->getCurScore(), score);

    // Five undos after the restart bring back the dealt table; a sixth finds nothing.
    engine::Node* undo = game.findByImage("ui_res/Bt_CheXiao.png");
    ASSERT_NE(undo, nullptr);
    for (int i = 0; i < 6; ++i) {
        game.tap(undo);
        game.settle();
        EXPECT_EQ(cycleListFault(game.table()), "") << "after undo " << i + 1;
    }
    EXPECT_EQ(readPosition(game), dealt) << describe(readPosition(game));
    EXPECT_EQ(DataManager::getInstance()->getCurStepsIdx(), 0);
}

TEST(ArchiveRoundTrip, StockEmptiedAndRecycledAfterARestartKeepsItsOrder) {
    GameHarness game;
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    for (int i = 0; i < 7; ++i) draw(game);
    // Without a restart the next pass is the cycle list as it stands.
    const std::vector<int> nextPass = cycleIds(game.table());

    toBackground();
    game.relaunch();
    game.settle();
    while (!game.table()->getBeganVector().empty()) draw(game);
    game.tap(game.slot(0));  // the recycle
    game.settle();
    std::vector<int> stock;
    for (BasePoker* poker : game.table()->getBeganVector()) stock.push_back(poker->getID());
    EXPECT_EQ(stock, nextPass);
}

TEST(ArchiveSave, DuringTheDealStoresTheDealAsItWillLand) {
    Position landed;
    {
        GameHarness reference;  // the same virtual second deals the same cards
        reference.launch();
        ASSERT_TRUE(reference.waitForDeal());
        landed = readPosition(reference);
    }
    GameHarness game;
    game.launch();
    game.step(20);
    ASSERT_TRUE(game.table()->isDealing());
    toBackground();
    EXPECT_TRUE(DataManager::getInstance()->isArchiveSucess());

    game.relaunch();
    game.settle();
    EXPECT_EQ(readPosition(game), landed) << describe(readPosition(game));
    EXPECT_EQ(cycleListFault(game.table()), "");
}

TEST(ArchiveSave, ADrawStillLandingIsSavedAsNotYetDrawn) {
    GameHarness game;
    DataManager* data = DataManager::getInstance();
    data->setFlipMode(FLIP_THREE_CARDS);
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    draw(game);
    const std::vector<int> cycle = cycleIds(game.table());
    game.tap(game.table()->getBeganVector().front());
    ASSERT_EQ(data->getCurStepsIdx(), 2) << "the second draw's tap records its step with its move";
    ASSERT_TRUE(game.table()->isDrawLanding()) << "saved while the draw is still in flight";

    toBackground();
    EXPECT_EQ(data->getMaxVectorNumber(0), 21);
    EXPECT_EQ(data->getMaxVectorNumber(1), 3);
    // The stock as before the second draw: the cycle list after the waste.
    for (int i = 0; i < 21; ++i) {
        tArchieveData record;
        data->getArchieveData(0, i, record);
        EXPECT_EQ(record.pokerId, cycle[3 + i]) << i;
        EXPECT_FALSE(record.isShow);
    }
    EXPECT_EQ(data->getArchieveCounters().steps, 1) << "nor is the step the second draw's tap recorded";
    EXPECT_EQ(data->getArchieveCounters().moves, 1) << "nor is the move it counted";
}

TEST(ArchiveSave, NothingIsWrittenAfterAWin) {
    GameHarness game;
    // Everything face up on the foundations and columns but one card; playing
    // the card on it turns it and wins.
    Position position;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 11; ++rank) position.piles[2 + suit].push_back({card(suit, rank), true});
    }
    position.piles[6] = down({card(kHearts, 12)}) + up({card(kClubs, 12)});
    position.piles[7] = up({card(kDiamonds, 13)});
    position.piles[8] = up({card(kSpades, 13), card(kDiamonds, 12)});
    position.piles[9] = up({card(kHearts, 13)});
    position.piles[10] = up({card(kClubs, 13)});
    position.piles[11] = up({card(kSpades, 12)});
    launchOn(game, position);
    // The club queen goes onto the diamond king (tableau) or its foundation; either turns the heart queen.
    game.tap(game.card(card(kClubs, 12)));
    game.wait(1);
    DataManager* data = DataManager::getInstance();
    ASSERT_FALSE(game.table()->canArchive()) << "the game should be won";

    toBackground();
    EXPECT_FALSE(data->isArchiveSucess());
    EXPECT_FALSE(game.logged("存档成功!!!!"));
    game.relaunch();
    EXPECT_TRUE(game.cards().empty()) << "a won game is not restored";
}

struct DamagedCase {
    const char* name;
    void (*damage)(Position&);
};

// Exchanges two cards wherever they lie; each place keeps its face-up state.
void swapCards(Position& p, int a, int b) {
    for (Pile& pile : p.piles) {
        for (SavedCard& saved : pile) {
            if (saved.id == a) {
                saved.id = b;
            } else if (saved.id == b) {
                saved.id = a;
            }
        }
    }
}

const DamagedCase kDamagedCases[] = {
    // Impossible positions of 52 distinct cards.
    {"foundation_not_from_the_ace", [](Position& p) { swapCards(p, card(kHearts, 1), card(kHearts, 10)); }},
    {"face_down_over_face_up", [](Position& p) { p.piles[6][0].up = true, p.piles[6][1].up = false; }},
    {"run_of_one_colour", [](Position& p) { swapCards(p, card(kHearts, 7), card(kSpades, 7)); }},
    {"run_not_descending", [](Position& p) { swapCards(p, card(kHearts, 7), card(kHearts, 6)); }},
    {"face_up_card_in_the_stock", [](Position& p) { p.piles[0][3].up = true; }},
    {"face_down_card_on_the_waste", [](Position& p) { p.piles[1][0].up = false; }},
    // Cards missing, doubled or unknown.
    {"missing_record", [](Position& p) { p.piles[6][0].id = -1; }},
    {"duplicated_id", [](Position& p) { p.piles[6][0].id = p.piles[12][0].id; }},
    {"id_out_of_range", [](Position& p) { p.piles[6][0].id = 52; }},
    {"one_card_short", [](Position& p) { p.piles[12].pop_back(); }},
    {"one_card_too_many", [](Position& p) { p.piles[0].push_back(p.piles[12][0]); }},
};

std::string damagedCaseName(const ::testing::TestParamInfo<DamagedCase>& param) { return param.param.name; }

class ArchiveDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ArchiveDamaged, StartsAsIfNoGameWereSaved) {
    GameHarness game;
    Position position = restoreFixture();
    GetParam().damage(position);
    DataManager* data = DataManager::getInstance();
    writeSavedGame(position, 120, 33);
    data->setCurPlayTime(300);
    data->setCurFlipNumber(2);
    data->setCurStepsIdx(4);
    game.launch();

    EXPECT_TRUE(game.cards().empty());
    EXPECT_TRUE(game.logged("saved game damaged, not restored"));
    EXPECT_FALSE(data->isArchiveSucess());
    EXPECT_EQ(data->getCurScore(), 0);
    EXPECT_EQ(data->getCurMoveTimes(), 0);
    EXPECT_EQ(data->getCurPlayTime(), 0);
    EXPECT_EQ(data->getCurFlipNumber(), 0);
    EXPECT_EQ(data->getCurStepsIdx(), 0) << "the undo log belonged to the damaged game";

    // The table works: undo clicks only, and a new game can be dealt.
    game.tap(game.findByImage("ui_res/Bt_CheXiao.png"));
    EXPECT_TRUE(game.cards().empty());
    game.table()->newGame();
    ASSERT_TRUE(game.waitForDeal());
    EXPECT_EQ(game.cards().size(), 52u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveDamaged, ::testing::ValuesIn(kDamagedCases), damagedCaseName);

// A snapshot taken while a move's uncovered card still turned over (or by an
// older version) may hold a column top face down: it comes back face up and
// playable, and a save during the turn-over stores it face up.
TEST(ArchiveRestore, AColumnTopSavedFaceDownComesBackFaceUp) {
    GameHarness game;
    Position position = restoreFixture();
    position.piles[12].back().up = false;
    launchOn(game, position);
    BasePoker* top = game.pile(12).back();
    EXPECT_TRUE(top->isShowing());
    EXPECT_TRUE(top->isTouchEnabled());
    position.piles[12].back().up = true;
    EXPECT_EQ(readPosition(game), position);
}

TEST(ArchiveSave, DuringATurnOverStoresTheUncoveredCardFaceUp) {
    GameHarness game;
    const int hidden = card(kDiamonds, 4), seven = card(kHearts, 7);
    Position position;
    position.piles[6] = down({card(kClubs, 2), hidden}) + up({seven});
    position.piles[7] = up({card(kSpades, 8)});
    position.fillRest();
    launchOn(game, position);
    game.tap(game.card(seven));
    while (game.table()->getTouchMask()->isTouchEnabled()) game.step();
    ASSERT_FALSE(game.card(hidden)->isShowing()) << "the squeeze should still run";
    toBackground();
    tArchieveData saved;
    DataManager::getInstance()->getArchieveData(6, 1, saved);
    EXPECT_EQ(saved.pokerId, hidden);
    EXPECT_TRUE(saved.isShow);
    game.relaunch();
    game.settle();
    EXPECT_TRUE(game.card(hidden)->isShowing());
    EXPECT_TRUE(game.card(hidden)->isTouchEnabled());
}

// Steps left in the log without a saved game belong to no table: they go at
// the launch, so the undo button cannot replay their scores and moves.
TEST(ArchiveRestore, WithoutASavedGameTheUndoLogIsEmptied) {
    GameHarness game;
    DataManager* data = DataManager::getInstance();
    data->setFirstEnterGame(false);
    game.store().setIntegerForKey("move_steps_id", 2);
    game.store().setIntegerForKey("poker_id_2", card(kHearts, 5));
    game.store().setIntegerForKey("poker_pos_2", 6);
    game.store().setIntegerForKey("poker_score_2", 90);
    game.launch();
    EXPECT_EQ(data->getCurStepsIdx(), 0);
    for (int press = 0; press < 2; ++press) game.tap(game.findByImage("ui_res/Bt_CheXiao.png"));
    EXPECT_EQ(data->getCurScore(), 0);
    EXPECT_EQ(data->getCurMoveTimes(), 0);
}

TEST(ArchiveRestore, AnEmptySnapshotRestoresAnEmptyTable) {
    GameHarness game;
    writeSavedGame(Position{}, 40, 7);
    game.launch();
    EXPECT_TRUE(game.cards().empty());
    EXPECT_FALSE(game.logged("saved game damaged, not restored"));
    EXPECT_TRUE(game.logged("total size 0"));
    EXPECT_EQ(DataManager::getInstance()->getCurScore(), 40) << "the counters continue";
}

}  // namespace
