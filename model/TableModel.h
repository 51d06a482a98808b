// The table as plain values, and the rules of play over it: where each card
// lies, how a deal, a draw, a move, a recycle and their undoing change that,
// where a card may go and which destination wins (for a tap, a drop and the
// hint alike), and the invariants every position of a game in progress
// keeps. No engine in here: the table holds one TableModel, changes it, and
// its card views follow.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/PilePosition.h"

namespace tablemodel {

using cardids::isRed;
using cardids::rankOf;
using cardids::suitOf;
using pileposition::Pile;
using pileposition::PileCard;
using pileposition::Piles;

constexpr int kAceRank = 1;
constexpr int kKingRank = 13;

// A single card goes onto a foundation card of its suit, one rank up.
constexpr bool fitsOnFoundation(int card, int top) {
    return suitOf(card) == suitOf(top) && rankOf(card) == rankOf(top) + 1;
}
// A column top takes the opposite colour one rank down, with whatever lies on it.
constexpr bool fitsOnColumn(int card, int top) {
    return isRed(card) != isRed(top) && rankOf(card) + 1 == rankOf(top);
}

struct TableModel {
    // Stock top first, waste bottom first, the rest from the slot upwards.
    Piles piles;
    // The stock/waste cycle list: the waste in the order it was turned, then the stock from its top.
    std::vector<int> cycle;
    // Every card in the table's card-list order: the only tie-break between two legal tops.
    std::vector<int> cardOrder;

    // The deal of the 52 cards of `cardOrder`: its first 28 row by row into
    // the columns (row r to columns r..6, the first card of each row face
    // up), the other 24 the stock in that order, which is also the cycle list.
    static TableModel dealt(const std::vector<int>& cardOrder);
    // A saved position: the cycle list is the waste in the order its draws
    // were turned (`joined`, a stockcycle::Mask), then the stock.
    static TableModel restored(const Piles& piles, stockcycle::Mask joined,
                               const std::vector<int>& cardOrder);

    // --- reading -------------------------------------------------------------
    // The slot of the pile holding the card; -1 when none does.
    int slotOf(int id) const;
    // True when the card is the top of its pile (nothing lies on it).
    bool isTop(int id) const;
    // The card's face; false for a card not on the table.
    bool isFaceUp(int id) const;
    // The pile's top card, -1 when the pile is empty.
    int topOf(int slot) const;
    // The card ids of a pile, in pile order.
    std::vector<int> idsOf(int slot) const;
    // The card's index in the cycle list, or the list's size when it is not there.
    int cycleIndexOf(int id) const;
    // The waste's draws (a stockcycle::Mask) as the cycle list orders its cards.
    stockcycle::Mask wasteDrawMask() const;

    // --- changes: each keeps a valid position valid ----------------------------
    // The stock's first `count` cards (fewer when it holds fewer) go face up
    // onto the waste, the last of them first, so the stock's first card ends
    // on top. Their ids in stock order.
    std::vector<int> draw(int count);
    // The top `count` waste cards go back face down to the front of the stock
    // in their cycle-list order: the draw they came in is taken back.
    void undoDraw(int count);
    // The spent stock takes the waste back face down, in the cycle list's order.
    void recycle();
    // The stock is laid out face up as the waste again, cut into the draws `joined` says.
    void undoRecycle(stockcycle::Mask joined);
    // The card and the cards lying on it go onto the top of `slot` (a
    // foundation or a column); a card played off the waste leaves the cycle
    // list. A column's new top is face up. True when the move turned a card up.
    bool move(int card, int slot);
    // The card goes back onto the waste's top and into the cycle list at
    // `cycleIndex`, or after the waste's cards when that is unknown (-1) or
    // out of reach: where a singly turned card belongs.
    void returnToWaste(int card, int cycleIndex);
    void setFaceUp(int card, bool up);
};

// One legal place: an empty slot (onto -1) or the top card `onto` of slot `slot`.
struct Destination {
    int slot = -1;
    int onto = -1;
    bool operator==(const Destination&) const = default;
};

// The four move rules of a card M (with the run lying on it). A destination
// is never M's own pile.
enum class Rule {
    AceToEmptyFoundation,  // M an ace with nothing on it
    OntoFoundationCard,    // nothing on M, same suit, M one rank above the top
    KingToEmptyColumn,     // M a king, the run on it moving along
    OntoColumnCard,        // opposite colour, M one rank below the top
    OntoTopCard,           // either of the two above, whichever top comes first in card order
};

// A drop lands only where M's box meets the slot's box (onto -1) or the top card's.
using Overlaps = std::function<bool(const Destination&)>;

// The first destination by one rule: empty slots in slot order, top cards in
// card order; with `overlaps`, only those it accepts.
std::optional<Destination> destinationByRule(const TableModel& model, int card, Rule rule,
                                             const Overlaps& overlaps = {});

// The rules in the order a tap (and the hint) tries them.
inline constexpr Rule kTapOrder[] = {Rule::AceToEmptyFoundation, Rule::OntoFoundationCard,
                                     Rule::KingToEmptyColumn, Rule::OntoColumnCard};
// The rules in the order a drop tries them: among overlapped tops, card order decides, not the overlap.
inline constexpr Rule kDropOrder[] = {Rule::AceToEmptyFoundation, Rule::KingToEmptyColumn, Rule::OntoTopCard};

// The one destination search: the first rule of the tap order (no `overlaps`)
// or of the drop order (with it) that finds a place.
std::optional<Destination> findDestination(const TableModel& model, int card, const Overlaps& overlaps = {});

// True when a player may pick the card up (face up, and the top of the waste
// or of a foundation, or anywhere in a column) and a move rule lays it on `slot`.
bool canMove(const TableModel& model, int card, int slot);

// What is wrong with a position of a game in progress, empty when nothing:
// each card once, every pile legal (a column top still turning counts as
// up), and the cycle list the waste in a turned order followed by the stock.
std::string validate(const TableModel& model);

}  // namespace tablemodel
