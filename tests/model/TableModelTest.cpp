// The rules as plain values, without the engine: the destination a tap, a
// drop and the hint find, and the invariants validate() checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "model/TableModel.h"

namespace {

using namespace cardids;
using namespace tablemodel;

constexpr int kFirstColumn = kFirstTableauSlot;

std::vector<int> idOrder() {
    std::vector<int> order(kCardCount);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// A dealt game of the cards in id order: 28 in the columns row by row with
// each column's top face up, the other 24 in the stock, the waste empty.
TableModel dealt() { return TableModel::dealt(idOrder()); }

// A few face-up cards on otherwise empty piles: enough for the rules, not a whole game.
TableModel piles(std::vector<std::pair<int, std::vector<int>>> slots) {
    TableModel model;
    for (const auto& [slot, ids] : slots) {
        for (int id : ids) model.piles[slot].push_back({id, true});
    }
    model.cardOrder = idOrder();
    return model;
}

std::optional<Destination> tap(const TableModel& model, int card) { return findDestination(model, card); }

TEST(TableModelRules, ATapTakesTheFirstRuleThatFindsAPlace) {
    struct Case {
        const char* name;
        TableModel model;
        int card;
        std::optional<Destination> expected;
    };
    const Case cases[] = {
        {"a lone ace goes to the first empty foundation", piles({{8, {spade(5), heart(1)}}}), heart(1),
         Destination{2, -1}},
        {"an ace on a foundation moves to the next empty one, never its own", piles({{2, {heart(1)}}}),
         heart(1), Destination{3, -1}},
        {"an ace with a card on it stays off the foundations", piles({{8, {heart(1), spade(5)}}}), heart(1),
         std::nullopt},
        {"one rank up on its suit's foundation", piles({{4, {club(1)}}, {9, {club(2)}}}), club(2),
         Destination{4, club(1)}},
        {"a foundation before a column", piles({{2, {heart(1)}}, {7, {spade(3)}}, {9, {heart(2)}}}), heart(2),
         Destination{2, heart(1)}},
        {"a king to the first empty column that is not its own", piles({{6, {spade(13)}}}), spade(13),
         Destination{7, -1}},
        {"a red seven onto a black eight", piles({{6, {club(8)}}, {9, {heart(7)}}}), heart(7),
         Destination{6, club(8)}},
        {"not onto a red eight", piles({{6, {diamond(8)}}, {9, {heart(7)}}}), heart(7), std::nullopt},
        {"a run moves onto a column with the card on it", piles({{6, {club(8)}}, {9, {heart(7), spade(6)}}}),
         heart(7), Destination{6, club(8)}},
        {"a run never goes onto a foundation", piles({{2, {heart(6)}}, {9, {heart(7), spade(6)}}}), heart(7),
         std::nullopt},
        {"of two fitting tops the first in card order",
         piles({{6, {club(8)}}, {7, {spade(8)}}, {9, {heart(7)}}}), heart(7), Destination{7, spade(8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tap(c.model, c.card), c.expected);
    }
}

TEST(TableModelRules, TheCardOrderBreaksTiesAndTheHintSeesWhatATapWouldDo) {
    TableModel model = piles({{6, {club(8)}}, {7, {spade(8)}}, {9, {heart(7)}}});
    std::reverse(model.cardOrder.begin(), model.cardOrder.end());
    EXPECT_EQ(tap(model, heart(7)), (Destination{6, club(8)}));
    for (Rule rule : kTapOrder) {
        const bool found = destinationByRule(model, heart(7), rule).has_value();
        EXPECT_EQ(found, rule == Rule::OntoColumnCard);
    }
}

TEST(TableModelRules, ADropLandsOnlyWhereItOverlapsAndThereCardOrderDecides) {
    // The two of hearts fits the ace's foundation and the black three's column.
    const TableModel model = piles({{2, {heart(1)}}, {7, {spade(3)}}, {9, {heart(2)}}});
    auto over = [](std::vector<Destination> boxes) {
        return [boxes](const Destination& place) {
            return std::find(boxes.begin(), boxes.end(), place) != boxes.end();
        };
    };
    EXPECT_EQ(findDestination(model, heart(2), over({{7, spade(3)}})), (Destination{7, spade(3)}));
    EXPECT_EQ(findDestination(model, heart(2), over({})), std::nullopt);
    // Both overlapped: the ace comes first in card order, the foundation wins.
    EXPECT_EQ(findDestination(model, heart(2), over({{7, spade(3)}, {2, heart(1)}})),
              (Destination{2, heart(1)}));
    TableModel reversed = model;
    std::reverse(reversed.cardOrder.begin(), reversed.cardOrder.end());
    EXPECT_EQ(findDestination(reversed, heart(2), over({{7, spade(3)}, {2, heart(1)}})),
              (Destination{7, spade(3)}));
    // An empty slot only where the card's box meets it.
    const TableModel ace = piles({{9, {spade(1)}}});
    EXPECT_EQ(findDestination(ace, spade(1), over({{4, -1}})), (Destination{4, -1}));
}

TEST(TableModelChanges, TheDealLaysRowsAcrossTheColumns) {
    const TableModel model = dealt();
    // Row 0 gives 0..6 to the seven columns; column 1's second card is row 1's first, id 7.
    EXPECT_EQ(model.idsOf(kFirstColumn), std::vector<int>({0}));
    EXPECT_EQ(model.idsOf(kFirstColumn + 1), std::vector<int>({1, 7}));
    EXPECT_EQ(model.idsOf(kLastTableauSlot), std::vector<int>({6, 12, 17, 21, 24, 26, 27}));
    EXPECT_TRUE(model.isFaceUp(27));
    EXPECT_FALSE(model.isFaceUp(26));
    EXPECT_EQ(model.topOf(kStockSlot), 51);
    EXPECT_EQ(model.piles[kStockSlot].front().id, 28);
    EXPECT_EQ(model.cycle, model.idsOf(kStockSlot));
}

TEST(TableModelChanges, DrawsLayTheStockOnTheWasteLastFirstAndUndoTakesThemBack) {
    TableModel model = dealt();
    EXPECT_EQ(model.draw(3), std::vector<int>({28, 29, 30}));
    EXPECT_EQ(model.idsOf(kWasteSlot), std::vector<int>({30, 29, 28}));
    EXPECT_EQ(model.wasteDrawMask(), 0b110u);
    EXPECT_EQ(model.draw(1), std::vector<int>({31}));
    EXPECT_EQ(validate(model), "");
    model.undoDraw(1);
    model.undoDraw(3);
    EXPECT_EQ(model.piles, dealt().piles);
    // Fewer cards than asked: only what the stock holds.
    for (int i = 0; i < 8; ++i) model.draw(3);
    EXPECT_EQ(model.draw(3), std::vector<int>{});
    EXPECT_EQ(validate(model), "");
}

TEST(TableModelChanges, ARecycleAndItsUndoKeepTheDraws) {
    TableModel model = dealt();
    while (!model.piles[kStockSlot].empty()) model.draw(3);
    const TableModel spent = model;
    const stockcycle::Mask joined = model.wasteDrawMask();
    model.recycle();
    EXPECT_EQ(model.idsOf(kStockSlot), model.cycle);
    EXPECT_EQ(validate(model), "");
    model.undoRecycle(joined);
    EXPECT_EQ(model.piles, spent.piles);
    EXPECT_EQ(model.cycle, spent.cycle);
}

TEST(TableModelChanges, AMoveTurnsUpTheColumnTopAndTheWasteCardComesBackToItsPlace) {
    TableModel model = dealt();
    // Column 2's top goes onto column 6; the card below it turns up.
    const int top = model.topOf(kFirstColumn + 2);
    const int below = model.idsOf(kFirstColumn + 2).end()[-2];
    EXPECT_TRUE(model.move(top, kFirstColumn + 6));
    EXPECT_TRUE(model.isFaceUp(below));
    EXPECT_EQ(model.topOf(kFirstColumn + 6), top);
    // A run moves with the card it lies on, and onto an empty column no card turns.
    TableModel run = piles({{6, {club(8), heart(7)}}});
    EXPECT_FALSE(run.move(club(8), 7));
    EXPECT_EQ(run.idsOf(7), std::vector<int>({club(8), heart(7)}));

    TableModel played = dealt();
    played.draw(3);
    const TableModel before = played;
    const int card = played.topOf(kWasteSlot);
    const int cycleIndex = played.cycleIndexOf(card);
    played.move(card, kFirstColumn);
    EXPECT_EQ(played.cycleIndexOf(card), static_cast<int>(played.cycle.size()));
    played.returnToWaste(card, cycleIndex);
    EXPECT_EQ(played.piles, before.piles);
    EXPECT_EQ(played.cycle, before.cycle);
    // Unknown, it goes after the waste's cards.
    played.move(card, kFirstColumn);
    played.returnToWaste(card, -1);
    EXPECT_EQ(played.cycle[2], card);
    EXPECT_EQ(validate(played), "");
}

TEST(TableModelValidate, ADealAndPlayedPositionsPass) {
    TableModel model = dealt();
    EXPECT_EQ(validate(model), "");
    // Three drawn in one go: the waste is the first three of the cycle, reversed.
    Pile& stock = model.piles[kStockSlot];
    for (int i = 2; i >= 0; --i) model.piles[kWasteSlot].push_back({stock[static_cast<size_t>(i)].id, true});
    stock.erase(stock.begin(), stock.begin() + 3);
    EXPECT_EQ(validate(model), "");
    // A column top whose turn-over still runs counts as up.
    model.piles[kFirstColumn + 3].back().up = false;
    EXPECT_EQ(validate(model), "");
}

TEST(TableModelValidate, EachBrokenInvariantIsNamed) {
    struct Case {
        const char* name;
        void (*breakIt)(TableModel&);
    };
    const Case cases[] = {
        {"a card twice",
         [](TableModel& m) {
             m.piles[kWasteSlot].push_back({0, true});
         }},
        {"a card missing", [](TableModel& m) { m.piles[kStockSlot].pop_back(); }},
        {"a stock card face up", [](TableModel& m) { m.piles[kStockSlot][0].up = true; }},
        {"a face-down card on a face-up one", [](TableModel& m) { m.piles[kFirstColumn + 2][1].up = true; }},
        {"a foundation not from the ace",
         [](TableModel& m) {
             m.piles[kStockSlot].pop_back();
             m.piles[2].push_back({51, true});
         }},
        {"the cycle list out of the stock's order", [](TableModel& m) { std::swap(m.cycle[0], m.cycle[1]); }},
        {"the cycle list missing a card", [](TableModel& m) { m.cycle.pop_back(); }},
        {"a waste not cut from its cycle order",
         [](TableModel& m) {
             // No cut of 28, 29, 30 into reversed draws lays them out as 29, 30, 28.
             Pile& stock = m.piles[kStockSlot];
             m.piles[kWasteSlot] = {{stock[1].id, true}, {stock[2].id, true}, {stock[0].id, true}};
             stock.erase(stock.begin(), stock.begin() + 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableModel model = dealt();
        c.breakIt(model);
        EXPECT_NE(validate(model), "");
    }
}

}  // namespace
