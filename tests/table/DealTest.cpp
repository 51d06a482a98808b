// The shuffle and the deal: the structure and places a deal leaves on the
// table for each layout, the same deal again, a new deal as one permutation
// of the last order, the stored deck order, and input during the deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "data/DataManager.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Layout.h"
#include "model/DeckShuffle.h"

namespace {

using table_test::GameHarness;

std::vector<int> orderOf(const MainScene* table) {
    return std::vector<int>(table->getPokerOrder(), table->getPokerOrder() + BasePoker::kCardCount);
}

// Card ids per pile, lowest first: the seven columns, then the stock top first.
struct DealtTable {
    std::vector<std::vector<int>> columns;
    std::vector<int> stock;
    bool operator==(const DealtTable&) const = default;
};

DealtTable readTable(const GameHarness& game) {
    DealtTable dealt;
    for (int slot = 6; slot <= 12; ++slot) {
        std::vector<int> ids;
        for (BasePoker* poker : game.pile(slot)) ids.push_back(poker->getID());
        dealt.columns.push_back(ids);
    }
    for (BasePoker* poker : game.table()->getBeganVector()) dealt.stock.push_back(poker->getID());
    return dealt;
}

// What shuffleAR does to `values` when started at the current clock second.
std::vector<int> shuffledAtThisSecond(std::vector<int> values) {
    MainScene::shuffleAR(values.data(), static_cast<int>(values.size()));
    return values;
}

TEST(Shuffle, PermutesInPlaceSeededByTheSecond) {
    GameHarness game;  // the virtual clock
    std::vector<int> identity(52);
    std::iota(identity.begin(), identity.end(), 0);
    const std::vector<int> permutation = shuffledAtThisSecond(identity);
    EXPECT_NE(permutation, identity);
    EXPECT_TRUE(std::is_permutation(permutation.begin(), permutation.end(), identity.begin()));

    // Another starting order in the same second gets the same permutation applied.
    std::vector<int> other(52);
    for (int i = 0; i < 52; ++i) other[i] = 51 - i;
    const std::vector<int> otherShuffled = shuffledAtThisSecond(other);
    for (int i = 0; i < 52; ++i) EXPECT_EQ(otherShuffled[i], other[permutation[i]]) << i;

    // A later second draws another sequence.
    engine::Clock::advance(1);
    EXPECT_NE(shuffledAtThisSecond(identity), permutation);

    // No values: nothing happens; one value: it stays.
    MainScene::shuffleAR(nullptr, 0);
    int single = 7;
    MainScene::shuffleAR(&single, 1);
    EXPECT_EQ(single, 7);
}

class DealLayoutTest : public ::testing::TestWithParam<engine::Size> {};

TEST_P(DealLayoutTest, FirstLaunchDealsSevenColumnsAndAStock) {
    GameHarness game(GetParam());
    game.launch();  // the very first launch deals at once
    ASSERT_TRUE(game.waitForDeal());
    MainScene* table = game.table();
    const std::vector<int> order = orderOf(table);
    const float hide = table->getHideSpace();
    // The deal `klondike --solve` decides for this second.
    const deckshuffle::DeckOrder fresh = deckshuffle::freshDeck(static_cast<long>(table_test::kStartClock));
    EXPECT_EQ(order, std::vector<int>(fresh.begin(), fresh.end()));

    ASSERT_EQ(game.cards().size(), 52u);
    std::set<int> ids;
    for (Poker* poker : game.cards()) ids.insert(poker->getID());
    EXPECT_EQ(ids.size(), 52u);

    for (int column = 0; column < 7; ++column) {
        const int slot = 6 + column;
        std::vector<BasePoker*> pile = game.pile(slot);
        ASSERT_EQ(pile.size(), static_cast<size_t>(column + 1)) << "column " << column;
        const engine::Vec2 base = table->getEmptyPosition(slot);
        for (int row = 0; row <= column; ++row) {
            BasePoker* poker = pile[row];
            const bool top = row == column;
            EXPECT_EQ(poker->isShowing(), top) << "column " << column << " row " << row;
            EXPECT_EQ(poker->isTouchEnabled(), top) << "column " << column << " row " << row;
            EXPECT_EQ(poker->getRowPosition(), slot);
            EXPECT_EQ(poker->getZOrder(), 1);
            EXPECT_NEAR(poker->getPositionX(), base.x, 1e-3);
            EXPECT_NEAR(poker->getPositionY(), base.y + row * hide, 1e-3)
                << "column " << column << " row " << row;
            EXPECT_EQ(poker->getPrePoker(),
                      row == 0 ? static_cast<BasePoker*>(game.slot(slot)) : pile[row - 1]);
        }
    }
    // The stock: 24 cards, the top one is deal position 23, only it takes touches.
    const std::vector<BasePoker*>& stock = table->getBeganVector();
    ASSERT_EQ(stock.size(), 24u);
    EXPECT_EQ(table->getExtraVector(), stock);
    EXPECT_TRUE(table->getDealVector().empty());
    for (size_t i = 0; i < stock.size(); ++i) {
        const int position = 23 - static_cast<int>(i);
        EXPECT_EQ(stock[i]->getID(), order[position]);
        EXPECT_EQ(stock[i]->getPosition(), table->getEmptyPosition(0) + table->getBeganSpace() * position);
        EXPECT_EQ(stock[i]->getRowPosition(), 0);
        EXPECT_FALSE(stock[i]->isShowing());
        EXPECT_EQ(stock[i]->isTouchEnabled(), i == 0);
        EXPECT_EQ(stock[i]->getZOrder(), 0);
    }
    EXPECT_EQ(DataManager::getInstance()->getShowingNumber(), 7);
    EXPECT_FALSE(table->getTouchMask()->isTouchEnabled());
    EXPECT_TRUE(table->isRunning());
    EXPECT_FALSE(table->isTiming());
    EXPECT_FALSE(DataManager::getInstance()->isFirstEnterGame());
}

INSTANTIATE_TEST_SUITE_P(Layouts, DealLayoutTest,
                         ::testing::Values(engine::Size(640, 1136), engine::Size(640, 960),
                                           engine::Size(768, 1024)));

TEST(Deal, TheFaceUpCardOfColumnThreeLies51PointsBelowItsSlot) {
    GameHarness game;
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    BasePoker* top = game.pile(9).back();
    EXPECT_TRUE(top->isShowing());
    EXPECT_FLOAT_EQ(game.slot(9)->getPositionY() - top->getPositionY(), 51);
}

TEST(Deal, CardsFlyOneAfterAnotherBehindTheTouchMaskWithTheDealSound) {
    GameHarness game;
    game.launch();
    MainScene* table = game.table();
    EXPECT_TRUE(table->isDealing());
    EXPECT_TRUE(table->getTouchMask()->isTouchEnabled());
    int mostInFlight = 0;
    int frames = 0;
    while (table->isDealing() && frames < 600) {
        int inFlight = 0;
        for (Poker* poker : game.cards()) inFlight += poker->getNumberOfRunningActionsByTag(99) > 0;
        mostInFlight = std::max(mostInFlight, inFlight);
        game.step();
        ++frames;
    }
    EXPECT_EQ(mostInFlight, 1) << "one card at a time";
    EXPECT_FALSE(table->getTouchMask()->isTouchEnabled());
    // 28 cards, each a short flight and 0.05 s: a few seconds in all.
    EXPECT_GT(frames, 28 * 3);
    EXPECT_LT(frames, 60 * 6);

    const std::vector<engine::AudioRequest>& sounds = game.audio()->requests();
    ASSERT_GE(sounds.size(), 2u);
    auto deal = std::find_if(sounds.begin(), sounds.end(),
                             [](const engine::AudioRequest& r) { return r.file == "music/deal.mp3"; });
    ASSERT_NE(deal, sounds.end());
    EXPECT_TRUE(deal->loop);
    EXPECT_TRUE(sounds.back().stopAll) << "the deal's end stops its looping sound";
}

TEST(Deal, TheStartButtonIsCoveredWhileTheDealRuns) {
    GameHarness game;
    game.launch();
    game.step(10);
    ASSERT_TRUE(game.table()->isDealing());
    game.tap(game.findByImage("ui_res/Bt_Replay.png"));
    game.wait(0.3f);
    EXPECT_FALSE(game.table()->getStartLayout()->isVisible());
}

TEST(Deal, TouchesOnCardsWaitForTheDealToEnd) {
    GameHarness game;
    game.launch();
    // The lone card of column 0 lands first and is face up while the rest still fly.
    game.wait(0.2f);
    ASSERT_TRUE(game.table()->isDealing());
    BasePoker* first = game.pile(6).front();
    ASSERT_TRUE(first->isShowing());
    game.tap(first);
    EXPECT_FALSE(game.table()->isTiming()) << "the touch mask took the tap";
    ASSERT_TRUE(game.waitForDeal());
    game.tap(first);
    EXPECT_TRUE(game.table()->isTiming()) << "after the deal a card touch starts the clock";
}

// Playing the start panel through the touch dispatcher.
class StartPanelDealTest : public ::testing::Test {
  protected:
    void choose(const char* picture) {
        _game.tap(_game.findByImage("ui_res/Bt_Replay.png"));
        _game.wait(0.3f);
        ASSERT_TRUE(_game.table()->getStartLayout()->isVisible());
        _game.tap(_game.findByImage(picture));
    }
    void chooseSameDeal() { choose("ui_res/Bt_Kuang1.png"); }
    void chooseNewDeal() { choose("ui_res/Bt_Kuang2.png"); }

    GameHarness _game;
};

TEST_F(StartPanelDealTest, SameDealAgainPutsTheSameCardsInTheSamePlaces) {
    _game.launch();
    ASSERT_TRUE(_game.waitForDeal());
    const DealtTable first = readTable(_game);
    const std::vector<int> order = orderOf(_game.table());
    DataManager::getInstance()->setCurScore(40);
    DataManager::getInstance()->setCurMoveTimes(9);

    _game.wait(1);  // another second: a shuffle now would differ
    chooseSameDeal();
    ASSERT_TRUE(_game.waitForDeal());
    EXPECT_EQ(orderOf(_game.table()), order);
    EXPECT_EQ(readTable(_game), first);
    EXPECT_EQ(_game.cards().size(), 52u) << "the old cards are gone";
    EXPECT_EQ(DataManager::getInstance()->getCurScore(), 0);
    EXPECT_EQ(DataManager::getInstance()->getCurMoveTimes(), 0);
    EXPECT_EQ(DataManager::getInstance()->getShowingNumber(), 7);
    _game.wait(0.3f);
    EXPECT_FALSE(_game.table()->getStartLayout()->isVisible());
}

TEST_F(StartPanelDealTest, NewDealAppliesOnePermutationToTheLastOrder) {
    _game.launch();
    ASSERT_TRUE(_game.waitForDeal());
    const std::vector<int> before = orderOf(_game.table());
    _game.wait(2);
    _game.tap(_game.findByImage("ui_res/Bt_Replay.png"));
    _game.wait(0.3f);
    // The shuffle runs within this second, when the button is released.
    const std::vector<int> expected = shuffledAtThisSecond(before);
    _game.tap(_game.findByImage("ui_res/Bt_Kuang2.png"));
    ASSERT_TRUE(_game.waitForDeal());
    EXPECT_EQ(orderOf(_game.table()), expected);
    EXPECT_NE(expected, before);
    // The stock's top card is deal position 23 of the new order.
    EXPECT_EQ(_game.table()->getBeganVector().front()->getID(), expected[23]);
}

// A launch that finds a deck order in the store but no saved game.
class StoredOrderTest : public ::testing::Test {
  protected:
    void store(const std::vector<int>& order) {
        DataManager* data = DataManager::getInstance();
        data->setFirstEnterGame(false);
        for (int i = 0; i < 52; ++i) data->setArchieveOrder(i, order[i]);
    }
    GameHarness _game;
};

TEST_F(StoredOrderTest, TheSameDealButtonDealsTheStoredOrder) {
    std::vector<int> order(52);
    for (int i = 0; i < 52; ++i) order[i] = (i * 5) % 52;  // 5 is coprime with 52
    store(order);
    _game.launch();
    EXPECT_TRUE(_game.logged("读取存档数据"));
    EXPECT_TRUE(_game.cards().empty());
    _game.tap(_game.findByImage("ui_res/Bt_Replay.png"));
    _game.wait(0.3f);
    _game.tap(_game.findByImage("ui_res/Bt_Kuang1.png"));
    ASSERT_TRUE(_game.waitForDeal());
    EXPECT_EQ(orderOf(_game.table()), order);
    // Deal position 51 is the first card dealt: the lone card of column 0.
    ASSERT_EQ(_game.pile(6).size(), 1u);
    EXPECT_EQ(_game.pile(6)[0]->getID(), order[51]);
}

TEST(StoredOrder, ADamagedOrderIsReplacedByAFreshDeck) {
    struct Case {
        const char* fault;
        int position;
        int value;
    };
    for (const Case& c :
         {Case{"duplicate id", 10, 3}, Case{"id past 51", 0, 52}, Case{"negative id", 7, -5}}) {
        SCOPED_TRACE(c.fault);
        GameHarness game;
        std::vector<int> order(52);
        std::iota(order.begin(), order.end(), 0);
        order[c.position] = c.value;
        DataManager* data = DataManager::getInstance();
        data->setFirstEnterGame(false);
        for (int i = 0; i < 52; ++i) data->setArchieveOrder(i, order[i]);
        game.launch();
        EXPECT_TRUE(game.logged("stored deck order is not a permutation of 0..51: shuffling a fresh deck"));
        std::vector<int> dealt = orderOf(game.table());
        std::vector<int> sorted = dealt;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> identity(52);
        std::iota(identity.begin(), identity.end(), 0);
        EXPECT_EQ(sorted, identity);
    }
}

}  // namespace
