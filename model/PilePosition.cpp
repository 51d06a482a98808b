#include "model/PilePosition.h"

#include <algorithm>

namespace pileposition {

using namespace cardids;

namespace {

bool allFacing(const Pile& pile, bool up) {
    return std::all_of(pile.begin(), pile.end(), [up](const PileCard& card) { return card.up == up; });
}

// An ace on the slot, then its suit one rank up at a time, all face up.
bool isFoundation(const Pile& pile) {
    for (size_t i = 0; i < pile.size(); ++i) {
        const int id = pile[i].id;
        if (!pile[i].up || rankOf(id) != static_cast<int>(i) + 1) return false;
        if (suitOf(id) != suitOf(pile.front().id)) return false;
    }
    return true;
}

// Face-down cards, then one face-up run, each card one rank below the one
// under it and of the other colour.
bool isColumn(const Pile& pile) {
    size_t i = 0;
    while (i < pile.size() && !pile[i].up) ++i;
    for (++i; i < pile.size(); ++i) {
        const int below = pile[i - 1].id, id = pile[i].id;
        if (!pile[i].up || rankOf(id) + 1 != rankOf(below) || isRed(id) == isRed(below)) return false;
    }
    return true;
}

bool holdsEachCardOnceOrNone(const Piles& piles) {
    std::array<bool, kCardCount> seen{};
    int count = 0;
    for (const Pile& pile : piles) {
        for (const PileCard& card : pile) {
            if (card.id < 0 || card.id >= kCardCount || seen[card.id]) return false;
            seen[card.id] = true;
            ++count;
        }
    }
    return count == 0 || count == kCardCount;
}

}  // namespace

void turnUpColumnTops(Piles& piles) {
    for (int slot = kFirstTableauSlot; slot < kSlotCount; ++slot) {
        if (!piles[slot].empty()) piles[slot].back().up = true;
    }
}

bool isLegalPosition(const Piles& piles) {
    if (!holdsEachCardOnceOrNone(piles)) return false;
    if (!allFacing(piles[kStockSlot], false) || !allFacing(piles[kWasteSlot], true)) return false;
    for (int slot = kFirstFoundationSlot; slot <= kLastFoundationSlot; ++slot) {
        if (!isFoundation(piles[slot])) return false;
    }
    for (int slot = kFirstTableauSlot; slot < kSlotCount; ++slot) {
        if (!isColumn(piles[slot])) return false;
    }
    return true;
}

}  // namespace pileposition

namespace stockcycle {

using namespace cardids;

namespace {

bool joinedAt(Mask joined, size_t position) {
    return position < kMaskPositions && (joined >> position & 1u) != 0;
}

}  // namespace

std::vector<int> cycleOrderOfWaste(const std::vector<int>& waste, Mask joined) {
    std::vector<int> order;
    order.reserve(waste.size());
    size_t first = 0;
    while (first < waste.size()) {
        size_t last = first;
        while (last + 1 < waste.size() && joinedAt(joined, last + 1)) ++last;
        // A draw lies reversed on the waste: its top card came first off the stock.
        for (size_t i = last + 1; i-- > first;) order.push_back(waste[i]);
        first = last + 1;
    }
    return order;
}

Mask drawMaskOf(const std::vector<int>& waste, const std::vector<int>& cycleOrder) {
    if (waste.size() != cycleOrder.size()) return 0;
    Mask joined = 0;
    size_t first = 0;
    while (first < waste.size()) {
        // The draw starting at `first` ends where the cycle list holds its bottom card.
        const auto end = std::find(cycleOrder.begin() + static_cast<std::ptrdiff_t>(first), cycleOrder.end(),
                                   waste[first]);
        if (end == cycleOrder.end()) return joined;
        const size_t last = static_cast<size_t>(end - cycleOrder.begin());
        if (last >= static_cast<size_t>(kMaskPositions)) return joined;
        for (size_t k = 0; first + k <= last; ++k) {
            if (waste[first + k] != cycleOrder[last - k]) return joined;
        }
        for (size_t i = first + 1; i <= last; ++i) joined |= Mask{1} << i;
        first = last + 1;
    }
    return joined;
}

}  // namespace stockcycle
