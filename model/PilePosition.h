// The table as plain values: thirteen piles of card ids with their face-up
// state, and the rules a Klondike position obeys. No engine in here: the
// saved game is checked and repaired with these before it is rebuilt, and
// the snapshot is written from them.
//
// Piles are in the saved order: stock top first, waste bottom first,
// foundations and columns from the card lying on the slot upwards.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/CardIds.h"

namespace pileposition {

using cardids::kSlotCount;

struct PileCard {
    int id = -1;
    bool up = false;
    bool operator==(const PileCard&) const = default;
};
using Pile = std::vector<PileCard>;
using Piles = std::array<Pile, kSlotCount>;

// The card at the top of a column always lies face up once the move that
// uncovered it is made, even while its turn-over still animates.
void turnUpColumnTops(Piles& piles);

// True when the piles hold every card once (or no card at all: an empty
// table) and each pile has a shape play can reach: the stock face down, the
// waste face up, each foundation an ace and its suit upwards, each column
// face-down cards under one face-up run that descends in alternating colours.
bool isLegalPosition(const Piles& piles);

}  // namespace pileposition

// The stock/waste cycle: the order in which the stock and waste cards come
// round again after a recycle. A draw of k cards takes the stock's first k
// (in cycle order) and lays them on the waste last one first, so the waste
// reads as the cycle list cut into draws, each draw reversed. A draw's
// grouping is kept as a bit mask over waste positions, bottom first: bit i
// set means the card at waste position i came in the same draw as the card
// below it. 0 is a singly turned waste.
namespace stockcycle {

using Mask = std::uint32_t;
// Waste positions a mask can describe; above them every card counts as turned singly.
constexpr int kMaskPositions = 32;

// The waste's cards in cycle order, from the waste bottom first and its draw mask.
std::vector<int> cycleOrderOfWaste(const std::vector<int>& waste, Mask joined);

// The draw mask of a waste whose cards lie in `cycleOrder` in the cycle list:
// the inverse of cycleOrderOfWaste. A waste that is not the cycle order cut
// into reversed draws reads as far as it is, the rest as turned singly.
Mask drawMaskOf(const std::vector<int>& waste, const std::vector<int>& cycleOrder);

}  // namespace stockcycle
