// The deck's shuffle and the deal's card order: how a deal comes from the
// clock second it is shuffled at. The table deals with these, and the solver
// finds the same deals from a second alone.
#pragma once

#include <array>
#include <vector>

#include "model/CardIds.h"

namespace deckshuffle {

using DeckOrder = std::array<int, cardids::kCardCount>;

// Permutes `values` in place, a swap from the last element down, each drawn
// from the C library's lrand48 seeded with `seed` (the whole clock second: two
// shuffles in the same second draw the same sequence).
void shuffle(int* values, int count, long seed);

// The deck order a fresh data folder deals at `seed`: the card ids in order,
// shuffled when the table finds no stored order, and again by the first
// launch's new deal, both in the same second.
DeckOrder freshDeck(long seed);

// The table model's card order of a deal of `deck`: the card views are made
// in deck order and listed last made first.
std::vector<int> cardOrderOf(const int* deck, int count);

}  // namespace deckshuffle
