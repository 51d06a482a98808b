/*
 * Finds a legal destination for a card and checks that a whole position is sound, working only on
 * the piles, cycle list and card order it is handed. A search runs from findDestination through
 * one rule at a time in destinationByRule to a scan for either an empty slot or a fitting top
 * card, and the first hit ends it. Validation goes from the cards themselves to the piles and then
 * to the cycle list, stopping at the first fault. Nothing here changes the model, so a caller has
 * to carry out the move itself.
 */
#include "table/TableModel.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tablemodel {

namespace {

bool isFoundationSlot(int slot) { return slot >= kFirstFoundationSlot && slot <= kLastFoundationSlot; }
bool isColumnSlot(int slot) { return slot >= kFirstTableauSlot && slot <= kLastTableauSlot; }

std::optional<Destination> firstEmptySlot(const TableModel& model, int ownSlot, int first, int last,
                                          const Overlaps& overlaps) {
    for (int slot = first; slot <= last; ++slot) {
        const Destination place{slot, -1};
        if (slot == ownSlot || !model.piles[slot].empty()) continue;
        if (overlaps && !overlaps(place)) continue;
        return place;
    }
    return std::nullopt;
}

// The first top card of another pile, in card order, that `fits` accepts.
template <typename Fits>
std::optional<Destination> firstTopCard(const TableModel& model, int card, int ownSlot,
                                        const Overlaps& overlaps, Fits fits) {
    // Maps a card id to the slot it tops, -1 for a covered card, so the search below can walk
    // cardOrder instead of the slots. Stock and waste get entries too; the `fits` tests turn them
    // down by slot.
    std::array<int, kCardCount> slotOfTop;
    slotOfTop.fill(-1);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Pile& pile = model.piles[slot];
        if (!pile.empty() && pile.back().id >= 0 && pile.back().id < kCardCount)
            slotOfTop[pile.back().id] = slot;
    }
    for (int top : model.cardOrder) {
        const int slot = top >= 0 && top < kCardCount ? slotOfTop[top] : -1;
        if (slot < 0 || top == card || slot == ownSlot) continue;
        const Destination place{slot, top};
        // Asked before `fits`, so `overlaps` must cope with tops the card could never go on, those
        // of the stock and waste included.
        if (overlaps && !overlaps(place)) continue;
        if (fits(slot, top)) return place;
    }
    return std::nullopt;
}

// Each card of the piles once, and all 52 of them.
std::string cardFault(const Piles& piles) {
    std::vector<int> seen(kCardCount, 0);
    int count = 0;
    for (const Pile& pile : piles) {
        for (const PileCard& card : pile) {
            if (card.id < 0 || card.id >= kCardCount) return "card id " + std::to_string(card.id);
            // The old count is tested: 0 lets a first sighting pass, 1 reports the second.
            if (seen[card.id]++) return "card " + std::to_string(card.id) + " lies twice";
            ++count;
        }
    }
    // With ids in range and none repeated, a count of 52 proves that no card is missing.
    return count == kCardCount ? "" : std::to_string(count) + " cards on the table";
}

std::vector<int> idsOf(const Pile& pile) {
    std::vector<int> ids;
    std::transform(pile.begin(), pile.end(), std::back_inserter(ids),
                   [](const PileCard& card) { return card.id; });
    return ids;
}

std::string cycleFault(const TableModel& model) {
    const std::vector<int> waste = idsOf(model.piles[kWasteSlot]), stock = idsOf(model.piles[kStockSlot]);
    // Must come first: equal sizes keep stockStart inside the list and the comparison below from
    // reading past its end. With 3 waste and 2 stock cards, elements 0 to 2 are the waste's and 3
    // to 4 the stock's.
    if (model.cycle.size() != waste.size() + stock.size())
        return "the cycle list is not the waste and the stock";
    const auto stockStart = model.cycle.begin() + static_cast<std::ptrdiff_t>(waste.size());
    if (!std::equal(stock.begin(), stock.end(), stockStart))
        return "the cycle list does not end in the stock";
    const std::vector<int> wasteCycle(model.cycle.begin(), stockStart);
    // The mask is derived from both orders and then applied to the waste alone; only a waste that
    // really is that cycle order cut into draws comes back equal.
    const stockcycle::Mask joined = stockcycle::drawMaskOf(waste, wasteCycle);
    if (stockcycle::cycleOrderOfWaste(waste, joined) != wasteCycle)
        return "the waste is not its cycle order cut into draws";
    return "";
}

}  // namespace

int TableModel::slotOf(int id) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Pile& pile = piles[slot];
        if (std::any_of(pile.begin(), pile.end(), [id](const PileCard& card) { return card.id == id; }))
            return slot;
    }
    return -1;
}

bool TableModel::isTop(int id) const {
    const int slot = slotOf(id);
    // A found slot holds at least this card, so back() is valid once -1 is ruled out.
    return slot >= 0 && piles[slot].back().id == id;
}

std::optional<Destination> destinationByRule(const TableModel& model, int card, Rule rule,
                                             const Overlaps& overlaps) {
    const int ownSlot = model.slotOf(card);
    const bool alone = model.isTop(card);
    switch (rule) {
        case Rule::AceToEmptyFoundation:
            // An ace already on a foundation passes as well and can be offered another empty one.
            if (rankOf(card) != kAceRank || !alone) return std::nullopt;
            return firstEmptySlot(model, ownSlot, kFirstFoundationSlot, kLastFoundationSlot, overlaps);
        case Rule::KingToEmptyColumn:
            if (rankOf(card) != kKingRank) return std::nullopt;
            return firstEmptySlot(model, ownSlot, kFirstTableauSlot, kLastTableauSlot, overlaps);
        case Rule::OntoFoundationCard:
            if (!alone) return std::nullopt;
            return firstTopCard(model, card, ownSlot, overlaps, [card](int slot, int top) {
                return isFoundationSlot(slot) && fitsOnFoundation(card, top);
            });
        case Rule::OntoColumnCard:
            return firstTopCard(model, card, ownSlot, overlaps, [card](int slot, int top) {
                return isColumnSlot(slot) && fitsOnColumn(card, top);
            });
        // One pass over both kinds of top. The five of hearts fits the four of hearts on a
        // foundation and the six of spades on a column; whichever comes first in cardOrder wins,
        // whereas the tap order takes the foundation.
        case Rule::OntoTopCard:
            return firstTopCard(model, card, ownSlot, overlaps, [card, alone](int slot, int top) {
                return (isFoundationSlot(slot) && alone && fitsOnFoundation(card, top)) ||
                       (isColumnSlot(slot) && fitsOnColumn(card, top));
            });
    }
    return std::nullopt;
}

std::optional<Destination> findDestination(const TableModel& model, int card, const Overlaps& overlaps) {
    // Generic because the two orders are arrays of different lengths, four rules and three.
    auto first = [&](const auto& order) -> std::optional<Destination> {
        for (Rule rule : order) {
            if (auto place = destinationByRule(model, card, rule, overlaps)) return place;
        }
        return std::nullopt;
    };
    return overlaps ? first(kDropOrder) : first(kTapOrder);
}

std::string validate(const TableModel& model) {
    if (std::string fault = cardFault(model.piles); !fault.empty()) return fault;
    // Turned on a copy, so the caller's model keeps its face-down tops; cycleFault can read the
    // original because it compares ids only.
    Piles turned = model.piles;
    pileposition::turnUpColumnTops(turned);
    if (!pileposition::isLegalPosition(turned)) return "a pile breaks the rules";
    return cycleFault(model);
}

}  // namespace tablemodel
