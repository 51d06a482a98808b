// A plain search of every position reachable from a small one, written apart
// from the solver: the table model's own moves (every card a player may pick
// up onto every slot it may go to, a draw, a recycle), no pruning, each
// position remembered whole. It answers what the solver must. Without take-
// backs, no card comes off a foundation: with them, nearly every ending can
// spread the whole deck over the columns again, far too many positions.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/TableModel.h"

namespace solver_test {

using namespace cardids;
using namespace tablemodel;

inline bool isWon(const TableModel& model) {
    size_t home = 0;
    for (int slot = kFirstFoundationSlot; slot <= kLastFoundationSlot; ++slot)
        home += model.piles[slot].size();
    return home == static_cast<size_t>(kCardCount);
}

inline std::string keyOf(const TableModel& model) {
    std::string key;
    for (const Pile& pile : model.piles) {
        for (const PileCard& card : pile) key += static_cast<char>(card.id * 2 + card.up);
        key += '|';
    }
    for (int id : model.cycle) key += static_cast<char>(id);
    return key;
}

inline std::vector<TableModel> nextPositions(const TableModel& model, int drawCount, bool takeBacks) {
    std::vector<TableModel> next;
    if (!model.piles[kStockSlot].empty()) {
        next.push_back(model);
        next.back().draw(drawCount);
    } else if (!model.piles[kWasteSlot].empty()) {
        next.push_back(model);
        next.back().recycle();
    }
    for (int card = 0; card < kCardCount; ++card) {
        const int from = model.slotOf(card);
        if (!takeBacks && from >= kFirstFoundationSlot && from <= kLastFoundationSlot) continue;
        for (int slot = kFirstFoundationSlot; slot < kSlotCount; ++slot) {
            if (!canMove(model, card, slot)) continue;
            next.push_back(model);
            next.back().move(card, slot);
        }
    }
    return next;
}

// True or false, or nothing when more than `maxPositions` positions are reachable.
inline std::optional<bool> isWinnable(const TableModel& start, int drawCount, bool takeBacks,
                                      size_t maxPositions) {
    if (isWon(start)) return true;
    std::set<std::string> seen{keyOf(start)};
    std::vector<TableModel> open{start};
    while (!open.empty()) {
        const TableModel model = std::move(open.back());
        open.pop_back();
        for (TableModel& next : nextPositions(model, drawCount, takeBacks)) {
            if (isWon(next)) return true;
            if (!seen.insert(keyOf(next)).second) continue;
            if (seen.size() > maxPositions) return std::nullopt;
            open.push_back(std::move(next));
        }
    }
    return false;
}

}  // namespace solver_test
