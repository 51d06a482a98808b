// The rules of play over the table as plain values: where a card may go and
// which destination wins, for a tap, a drop and the hint alike, and the
// invariants every position of a game in progress keeps. No engine in here:
// the table builds a TableModel from its card views, asks it, and animates.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table/PilePosition.h"

namespace tablemodel {

using namespace cardids;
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

    // The slot of the pile holding the card; -1 when none does.
    int slotOf(int id) const;
    // True when the card is the top of its pile (nothing lies on it).
    bool isTop(int id) const;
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

// What is wrong with a position of a game in progress, empty when nothing:
// each card once, every pile legal (a column top still turning counts as
// up), and the cycle list the waste in a turned order followed by the stock.
std::string validate(const TableModel& model);

}  // namespace tablemodel
