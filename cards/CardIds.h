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

// Suit 0..3 (hearts, diamonds red; spades, clubs black) and rank 1..13 of a card id.
constexpr int suitOf(int id) { return id / 13; }
constexpr int rankOf(int id) { return id % 13 + 1; }
constexpr bool isRed(int id) { return suitOf(id) < 2; }

}  // namespace cardids
