// Small table positions for the undo, hint and saved-game tests: a position is
// written into the store as a saved game, and the launch restores it, so each
// test starts from exactly the piles it needs. Also reads a table back as
// plain ids and checks the stock/waste cycle list.
//
// Card ids: suit = id / 13 (0 hearts, 1 diamonds, 2 spades, 3 clubs), rank =
// id % 13 + 1. Owned by the test that makes it; no engine state of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "data/DataManager.h"
#include "model/CardIds.h"

namespace table_test {

constexpr int card(int suit, int rank) { return cardids::idOf(suit, rank); }
inline constexpr int kHearts = 0, kDiamonds = 1, kSpades = 2, kClubs = 3;

// One card of a saved pile: its id and whether it lies face up.
struct SavedCard {
    int id = -1;
    bool up = false;
    bool operator==(const SavedCard&) const = default;
};
using Pile = std::vector<SavedCard>;

inline Pile up(std::initializer_list<int> ids) {
    Pile pile;
    for (int id : ids) pile.push_back({id, true});
    return pile;
}
inline Pile down(std::initializer_list<int> ids) {
    Pile pile;
    for (int id : ids) pile.push_back({id, false});
    return pile;
}
inline Pile operator+(Pile a, const Pile& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The thirteen piles in the saved order: stock top first, waste bottom first,
// foundations and columns from the card lying on the slot upwards.
struct Position {
    std::array<Pile, BasePoker::kSlotCount> piles;
    bool operator==(const Position&) const = default;

    // Every card not named yet, face down, under the cards of `slot` (a column);
    // the column's top lies face up, as every column top does.
    Position& restFaceDownUnder(int slot) {
        std::set<int> used;
        for (const Pile& pile : piles) {
            for (const SavedCard& saved : pile) used.insert(saved.id);
        }
        Pile rest;
        for (int id = 0; id < BasePoker::kCardCount; ++id) {
            if (!used.count(id)) rest.push_back({id, false});
        }
        piles[slot] = rest + piles[slot];
        if (!piles[slot].empty()) piles[slot].back().up = true;
        return *this;
    }

    // Every card not named yet (and not in `tops`) face down over columns 10,
    // 11 and 12 (which must be empty), each column topped by a face-up card:
    // the ids of `tops` in turn, else its own last card. Short columns keep the
    // cards clear of the toolbar.
    Position& fillRest(const std::vector<int>& tops = {}) {
        std::set<int> used(tops.begin(), tops.end());
        for (const Pile& pile : piles) {
            for (const SavedCard& saved : pile) used.insert(saved.id);
        }
        int next = 0;
        for (int id = 0; id < BasePoker::kCardCount; ++id) {
            if (!used.count(id)) piles[10 + next++ % 3].push_back({id, false});
        }
        for (int column = 0; column < 3; ++column) {
            Pile& pile = piles[10 + column];
            if (column < static_cast<int>(tops.size())) {
                pile.push_back({tops[column], true});
            } else if (!pile.empty()) {
                pile.back().up = true;
            }
        }
        return *this;
    }
};

inline std::string describe(const Position& position) {
    std::string text;
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        text += std::to_string(slot) + ":";
        for (const SavedCard& saved : position.piles[slot]) {
            text += " " + std::to_string(saved.id) + (saved.up ? "u" : "d");
        }
        text += "\n";
    }
    return text;
}

// Writes the position as a valid saved game (and marks the first launch done),
// with the given counters of the game in progress.
inline void writeSavedGame(const Position& position, int score = 0, int moves = 0) {
    DataManager* data = DataManager::getInstance();
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        const Pile& pile = position.piles[slot];
        for (size_t i = 0; i < pile.size(); ++i)
            data->setArchieveData(slot, static_cast<int>(i), pile[i].id, pile[i].up);
        data->setMaxVectorNumber(slot, static_cast<int>(pile.size()));
    }
    for (int i = 0; i < BasePoker::kCardCount; ++i) data->setArchieveOrder(i, i);
    data->setArchieveSucessBool(true);
    data->setFirstEnterGame(false);
    data->setCurScore(score);
    data->setCurMoveTimes(moves);
    data->setCurStepsIdx(0);
}

// Launches the game on a saved position and lets it settle.
inline void launchOn(GameHarness& game, const Position& position, int score = 0, int moves = 0) {
    writeSavedGame(position, score, moves);
    game.launch();
    game.settle();
}

// The table as it stands, in the saved order.
inline Position readPosition(const GameHarness& game) {
    Position position;
    const MainScene* table = game.table();
    for (BasePoker* poker : table->getBeganVector())
        position.piles[0].push_back({poker->getID(), poker->isShowing()});
    for (BasePoker* poker : table->getDealVector())
        position.piles[1].push_back({poker->getID(), poker->isShowing()});
    for (int slot = 2; slot < BasePoker::kSlotCount; ++slot) {
        for (BasePoker* poker : game.pile(slot))
            position.piles[slot].push_back({poker->getID(), poker->isShowing()});
    }
    return position;
}

// The cycle list holds each stock and waste card once: the waste cards first,
// then the stock in stock order. Empty when it does.
inline std::string cycleListFault(const MainScene* table) {
    const std::vector<BasePoker*>& cycle = table->getExtraVector();
    const std::vector<BasePoker*>& stock = table->getBeganVector();
    const std::vector<BasePoker*>& waste = table->getDealVector();
    if (cycle.size() != stock.size() + waste.size()) {
        return "cycle list has " + std::to_string(cycle.size()) + " cards, stock and waste " +
               std::to_string(stock.size() + waste.size());
    }
    const std::set<BasePoker*> wasteSet(waste.begin(), waste.end());
    const std::set<BasePoker*> distinct(cycle.begin(), cycle.end());
    if (distinct.size() != cycle.size()) return "a card is twice in the cycle list";
    for (size_t i = 0; i < waste.size(); ++i) {
        if (!wasteSet.count(cycle[i])) return "a stock card lies among the waste cards of the cycle list";
    }
    for (size_t i = 0; i < stock.size(); ++i) {
        if (cycle[waste.size() + i] != stock[i]) return "the stock is out of order in the cycle list";
    }
    return "";
}

// Ids of the cycle list, for comparing stock orders.
inline std::vector<int> cycleIds(const MainScene* table) {
    std::vector<int> ids;
    for (BasePoker* poker : table->getExtraVector()) ids.push_back(poker->getID());
    return ids;
}

}  // namespace table_test
