// Plain facts of the deck and the table's piles, shared by the card views and
// the engine-free position rules: card ids, their suit and rank, and the slot
// index of each pile.
#pragma once

namespace cardids {

constexpr int kCardCount = 52;
// Slot indexes of the piles (what a card's _rowPosition holds).
constexpr int kStockSlot = 0;
constexpr int kWasteSlot = 1;
constexpr int kFirstFoundationSlot = 2;
constexpr int kLastFoundationSlot = 5;
constexpr int kFirstTableauSlot = 6;
constexpr int kLastTableauSlot = 12;
constexpr int kSlotCount = 13;

constexpr int kSuitCount = 4;
constexpr int kRankCount = 13;

// Suit 0..3 (hearts, diamonds red; spades, clubs black) and rank 1..13 of a card id.
constexpr int suitOf(int id) { return id / kRankCount; }
constexpr int rankOf(int id) { return id % kRankCount + 1; }
constexpr bool isRed(int id) { return suitOf(id) < 2; }
constexpr int idOf(int suit, int rank) { return suit * kRankCount + rank - 1; }

// The id of a card of each suit by its rank (1 ace .. 13 king).
constexpr int heart(int rank) { return idOf(0, rank); }
constexpr int diamond(int rank) { return idOf(1, rank); }
constexpr int spade(int rank) { return idOf(2, rank); }
constexpr int club(int rank) { return idOf(3, rank); }

}  // namespace cardids
