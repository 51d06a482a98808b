/*
 * Keeps a Klondike table as plain piles plus a list of the stock and waste cards in turning order,
 * and answers which moves the rules allow. Cards are found by scanning the piles, so there is no
 * index to maintain, but the piles and the cycle list must change together: a draw or recycle
 * rearranges piles and leaves the list alone, while playing a card off the waste or returning it
 * edits both. The destination search reads the model without changing it, and one routine per rule
 * serves taps, drops and the check of a given slot. Validation ties it together by rebuilding the
 * waste's turning order from its draws and comparing it with the list.
 */
#include "model/TableModel.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <iterator>

namespace tablemodel {

using namespace cardids;

namespace {

// Debug builds check the promise of the changes that follow no rule of the
// caller's choosing: a valid position stays valid (an invalid one, a repaired
// save on its way, is not held to it). A move is as legal as its caller made it.
class KeepsValid {
  public:
#ifdef NDEBUG
    // Does nothing, but gives the release build the same constructor, so the guards in the
    // changing methods compile unchanged.
    explicit KeepsValid(const TableModel&) {}
#else
    // The verdict is taken before the change and compared in the destructor, so the guard has to
    // be a named local declared ahead of the work. It is then destroyed last, when the piles and
    // the cycle list agree again.
    explicit KeepsValid(const TableModel& model) : _model(model), _wasValid(validate(model).empty()) {}
    ~KeepsValid() { assert((!_wasValid || validate(_model).empty()) && "a change broke a valid position"); }
    KeepsValid(const KeepsValid&) = delete;
    KeepsValid& operator=(const KeepsValid&) = delete;

  private:
    const TableModel& _model;
    bool _wasValid;
#endif
};

bool isFoundationSlot(int slot) { return slot >= kFirstFoundationSlot && slot <= kLastFoundationSlot; }
bool isColumnSlot(int slot) { return slot >= kFirstTableauSlot && slot <= kLastTableauSlot; }

// Where the card lies in the pile, or the pile's end.
template <typename AnyPile>
auto findCard(AnyPile& pile, int id) {
    return std::find_if(pile.begin(), pile.end(), [id](const PileCard& card) { return card.id == id; });
}

// `count` cards, but no fewer than none and no more than the pile holds.
std::ptrdiff_t cardsOf(const Pile& pile, int count) {
    // The negative count is raised to 0 before the cast, since as a size_t it would become huge
    // and select the whole pile. With two cards in the pile, 3 gives 2 and -1 gives 0.
    return static_cast<std::ptrdiff_t>(std::min(static_cast<size_t>(std::max(count, 0)), pile.size()));
}

std::optional<Destination> firstEmptySlot(const TableModel& model, int ownSlot, int first, int last,
                                          const Overlaps& overlaps) {
    for (int slot = first; slot <= last; ++slot) {
        const Destination place{slot, -1};
        if (slot == ownSlot || !model.piles[slot].empty()) continue;
        // An empty function means no restriction. It has to be tested first, because calling an
        // empty std::function throws.
        if (overlaps && !overlaps(place)) continue;
        return place;
    }
    return std::nullopt;
}

// The first top card of another pile, in card order, that `fits` accepts.
template <typename Fits>
std::optional<Destination> firstTopCard(const TableModel& model, int card, int ownSlot,
                                        const Overlaps& overlaps, Fits fits) {
    // Maps each top card's id to its slot, so the walk through cardOrder below needs no pile scan
    // per card. Ids outside the deck are left out, as they would index past the array.
    std::array<int, kCardCount> slotOfTop;
    slotOfTop.fill(-1);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Pile& pile = model.piles[slot];
        if (!pile.empty() && pile.back().id >= 0 && pile.back().id < kCardCount)
            slotOfTop[pile.back().id] = slot;
    }
    // The walk follows cardOrder, not slot order, so the earlier card in that list wins when two
    // tops fit. A top missing from cardOrder is not offered.
    for (int top : model.cardOrder) {
        const int slot = top >= 0 && top < kCardCount ? slotOfTop[top] : -1;
        if (slot < 0 || top == card || slot == ownSlot) continue;
        const Destination place{slot, top};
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
            // The range check must precede the lookup in `seen`, which the id indexes.
            if (card.id < 0 || card.id >= kCardCount) return "card id " + std::to_string(card.id);
            if (seen[card.id]++) return "card " + std::to_string(card.id) + " lies twice";
            ++count;
        }
    }
    // Duplicates have already returned, so a full count proves that no card is missing. An empty
    // table fails here with "0 cards on the table", although the pile rules alone accept it.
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
    // The sizes must match before the comparison below, which reads as many entries from
    // stockStart as the stock has cards and would otherwise run past the list.
    if (model.cycle.size() != waste.size() + stock.size())
        return "the cycle list is not the waste and the stock";
    const auto stockStart = model.cycle.begin() + static_cast<std::ptrdiff_t>(waste.size());
    if (!std::equal(stock.begin(), stock.end(), stockStart))
        return "the cycle list does not end in the stock";
    const std::vector<int> wasteCycle(model.cycle.begin(), stockStart);
    // The mask is read from the waste and then used to rebuild the order; only a waste made of
    // reversed draws survives the round trip. For cycle order 5, 6, 7, a waste of 7, 6, 5 gives
    // mask 6 and rebuilds 5, 6, 7. A waste of 6, 7, 5 cannot be cut that way under any mask, so it
    // is reported.
    const stockcycle::Mask joined = stockcycle::drawMaskOf(waste, wasteCycle);
    if (stockcycle::cycleOrderOfWaste(waste, joined) != wasteCycle)
        return "the waste is not its cycle order cut into draws";
    return "";
}

}  // namespace

TableModel TableModel::dealt(const std::vector<int>& cardOrder) {
    constexpr int kColumnCount = kLastTableauSlot - kFirstTableauSlot + 1;
    TableModel model;
    model.cardOrder = cardOrder;
    size_t index = 0;
    // One index runs through both loops: row 0 deals cards 0 to 6 to columns 0 to 6, row 1 deals
    // cards 7 to 12 to columns 1 to 6, and so on. Column c thus ends with c + 1 cards. A short
    // cardOrder stops the deal early instead of being read past its end.
    for (int row = 0; row < kColumnCount; ++row) {
        for (int column = row; column < kColumnCount && index < cardOrder.size(); ++column, ++index)
            model.piles[kFirstTableauSlot + column].push_back({cardOrder[index], row == column});
    }
    for (; index < cardOrder.size(); ++index) {
        model.piles[kStockSlot].push_back({cardOrder[index], false});
        model.cycle.push_back(cardOrder[index]);
    }
    return model;
}

TableModel TableModel::restored(const Piles& piles, stockcycle::Mask joined,
                                const std::vector<int>& cardOrder) {
    TableModel model;
    model.piles = piles;
    model.cardOrder = cardOrder;
    // Needs the piles assigned above, because idsOf reads the model's own waste. Nothing is
    // checked here; validate tells whether the result holds together.
    model.cycle = stockcycle::cycleOrderOfWaste(model.idsOf(kWasteSlot), joined);
    for (const PileCard& card : piles[kStockSlot]) model.cycle.push_back(card.id);
    return model;
}

int TableModel::slotOf(int id) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (findCard(piles[slot], id) != piles[slot].end()) return slot;
    }
    return -1;
}

bool TableModel::isTop(int id) const {
    const int slot = slotOf(id);
    return slot >= 0 && piles[slot].back().id == id;
}

bool TableModel::isFaceUp(int id) const {
    const int slot = slotOf(id);
    return slot >= 0 && findCard(piles[slot], id)->up;
}

int TableModel::topOf(int slot) const { return piles[slot].empty() ? -1 : piles[slot].back().id; }

std::vector<int> TableModel::idsOf(int slot) const { return tablemodel::idsOf(piles[slot]); }

int TableModel::cycleIndexOf(int id) const {
    return static_cast<int>(std::find(cycle.begin(), cycle.end(), id) - cycle.begin());
}

// The mask is derived from the cycle list on demand, not stored. It must be read before a recycle
// if that recycle is to be undone, since afterwards the waste is empty and gives no draws.
stockcycle::Mask TableModel::wasteDrawMask() const {
    const std::vector<int> waste = idsOf(kWasteSlot);
    std::vector<int> cycleOrder;
    std::copy_if(cycle.begin(), cycle.end(), std::back_inserter(cycleOrder),
                 [&waste](int id) { return std::find(waste.begin(), waste.end(), id) != waste.end(); });
    return stockcycle::drawMaskOf(waste, cycleOrder);
}

// With 5, 6, 7, 8 in the stock, a draw of 3 returns 5, 6, 7 and lays 7, 6, 5 on the waste, leaving
// 8. The cycle list needs no change, as it still reads waste, then stock.
std::vector<int> TableModel::draw(int count) {
    const KeepsValid check(*this);
    Pile& stock = piles[kStockSlot];
    const std::ptrdiff_t drawn = cardsOf(stock, count);
    std::vector<int> ids;
    for (auto card = stock.begin(); card != stock.begin() + drawn; ++card) ids.push_back(card->id);
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) piles[kWasteSlot].push_back({*id, true});
    stock.erase(stock.begin(), stock.begin() + drawn);
    return ids;
}

// The count must cover whole draws, normally the number of ids draw returned. After a draw of 5,
// 6, 7, taking back 2 would leave 7 on the waste with 5 and 6 in the stock, which no longer
// matches the cycle list.
void TableModel::undoDraw(int count) {
    const KeepsValid check(*this);
    Pile& waste = piles[kWasteSlot];
    const std::ptrdiff_t taken = cardsOf(waste, count);
    Pile cards(waste.end() - taken, waste.end());
    waste.erase(waste.end() - taken, waste.end());
    std::stable_sort(cards.begin(), cards.end(), [this](const PileCard& a, const PileCard& b) {
        return cycleIndexOf(a.id) < cycleIndexOf(b.id);
    });
    for (PileCard& card : cards) card.up = false;
    piles[kStockSlot].insert(piles[kStockSlot].begin(), cards.begin(), cards.end());
}

void TableModel::recycle() {
    const KeepsValid check(*this);
    Pile& stock = piles[kStockSlot];
    stock.clear();
    // Refilled from the cycle list because the waste pile holds each draw reversed: a waste of 7,
    // 6, 5 from one draw must come back as 5, 6, 7.
    for (int id : cycle) stock.push_back({id, false});
    piles[kWasteSlot].clear();
}

void TableModel::undoRecycle(stockcycle::Mask joined) {
    const KeepsValid check(*this);
    Pile& waste = piles[kWasteSlot];
    // Reversing each draw is its own inverse, so the function that turns a waste into cycle order
    // also turns cycle order into a waste: stock 5, 6, 7 with mask 6 gives 7, 6, 5. The cards are
    // appended, so the waste must be empty beforehand.
    for (int id : stockcycle::cycleOrderOfWaste(idsOf(kStockSlot), joined)) waste.push_back({id, true});
    piles[kStockSlot].clear();
}

// Applies the move without asking the rules; canMove does that. False covers both a move that
// turned nothing up and one not made, for an unknown card or its own slot. Refusing the own slot
// also keeps the insert below from copying a vector's range into itself.
bool TableModel::move(int card, int slot) {
    const int from = slotOf(card);
    if (from < 0 || from == slot) return false;
    Pile& source = piles[from];
    const auto first = findCard(source, card);
    piles[slot].insert(piles[slot].end(), first, source.end());
    source.erase(first, source.end());
    // Just this one id leaves the cycle list, which relies on a waste card being moved from the
    // top with nothing on it.
    if (from == kWasteSlot) std::erase(cycle, card);
    if (!isColumnSlot(from) || source.empty() || source.back().up) return false;
    source.back().up = true;
    return true;
}

void TableModel::returnToWaste(int card, int cycleIndex) {
    const KeepsValid check(*this);
    const int from = slotOf(card);
    if (from < 0 || from == kWasteSlot) return;
    Pile& source = piles[from];
    source.erase(findCard(source, card));
    std::erase(cycle, card);
    const int wasteCount = static_cast<int>(piles[kWasteSlot].size());
    // An index up to the waste's size keeps the card ahead of the stock's entries. If 5 was played
    // from a waste of 7, 6, 5, the list reads 6, 7, and index 0 restores 5, 6, 7; the fallback, 2,
    // would give 6, 7, 5, which does not match that draw.
    const int index = cycleIndex >= 0 && cycleIndex <= wasteCount ? cycleIndex : wasteCount;
    cycle.insert(cycle.begin() + index, card);
    piles[kWasteSlot].push_back({card, true});
}

void TableModel::setFaceUp(int card, bool up) {
    const int slot = slotOf(card);
    if (slot >= 0) findCard(piles[slot], card)->up = up;
}

// Does not look at the card's face or whether a player may lift it; canMove adds those checks. The
// foundation rules demand a card with nothing on it, while the column rules let a run move along.
std::optional<Destination> destinationByRule(const TableModel& model, int card, Rule rule,
                                             const Overlaps& overlaps) {
    const int ownSlot = model.slotOf(card);
    const bool alone = model.isTop(card);
    switch (rule) {
        case Rule::AceToEmptyFoundation:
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
        case Rule::OntoTopCard:
            return firstTopCard(model, card, ownSlot, overlaps, [card, alone](int slot, int top) {
                return (isFoundationSlot(slot) && alone && fitsOnFoundation(card, top)) ||
                       (isColumnSlot(slot) && fitsOnColumn(card, top));
            });
    }
    return std::nullopt;
}

std::optional<Destination> findDestination(const TableModel& model, int card, const Overlaps& overlaps) {
    // Generic because the two rule lists are arrays of different lengths.
    auto first = [&](const auto& order) -> std::optional<Destination> {
        for (Rule rule : order) {
            if (auto place = destinationByRule(model, card, rule, overlaps)) return place;
        }
        return std::nullopt;
    };
    return overlaps ? first(kDropOrder) : first(kTapOrder);
}

bool canMove(const TableModel& model, int card, int slot) {
    const int from = model.slotOf(card);
    if (from < 0 || from == kStockSlot || !model.isFaceUp(card)) return false;
    if (!isColumnSlot(from) && !model.isTop(card)) return false;
    // The overlap filter is reused to pin the search to one slot, so a place earlier in the order
    // does not hide it: an ace may go to the third foundation even when the first is empty too.
    const Overlaps onlySlot = [slot](const Destination& place) { return place.slot == slot; };
    return std::any_of(std::begin(kTapOrder), std::end(kTapOrder),
                       [&](Rule rule) { return destinationByRule(model, card, rule, onlySlot).has_value(); });
}

std::string validate(const TableModel& model) {
    if (std::string fault = cardFault(model.piles); !fault.empty()) return fault;
    // A copy is turned up, so a column top still shown face down passes the pile rules while the
    // model keeps its real state. The card check comes first, so the rules see 52 distinct ids
    // within range.
    Piles turned = model.piles;
    pileposition::turnUpColumnTops(turned);
    if (!pileposition::isLegalPosition(turned)) return "a pile breaks the rules";
    return cycleFault(model);
}

}  // namespace tablemodel
