#include "solver/Position.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace solver {

using namespace cardids;
using tablemodel::fitsOnColumn;
using tablemodel::fitsOnFoundation;
using tablemodel::kAceRank;
using tablemodel::kKingRank;

namespace {

constexpr std::uint32_t bit(int index) { return std::uint32_t{1} << index; }

bool canGoHome(const Position& position, int card) {
    const int onIt = position.foundation[suitOf(card)];
    return onIt == 0 ? rankOf(card) == kAceRank : fitsOnFoundation(card, idOf(suitOf(card), onIt));
}

// The splitmix64 finaliser: every input bit moves about half the output bits.
std::uint64_t mixed(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ull;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// A column as one number: its face-up run (the bottom card, the length, and
// the suit of each card above, which its colour and rank leave to one of
// two), its face-down count, and which column it is when that count says
// its cards differ from another column's.
std::uint32_t columnCode(const Position& position, int column) {
    const int length = position.runLength[column];
    std::uint32_t code = length ? position.run[column][0] : 63;
    code |= static_cast<std::uint32_t>(length) << 6;
    for (int i = 1; i < length; ++i)
        code |= static_cast<std::uint32_t>(suitOf(position.run[column][i]) & 1) << (9 + i);
    const std::uint32_t hidden = position.hidden[column];
    if (hidden) code |= hidden << 23 | static_cast<std::uint32_t>(column + 1) << 29;
    return code;
}

}  // namespace

int Position::wasteTopIndex() const {
    const std::uint32_t starts = drawStarts & (waste >= 32 ? ~0u : bit(waste) - 1);
    return starts ? 31 - std::countl_zero(starts) : -1;
}

bool Position::isWon() const {
    return std::all_of(foundation.begin(), foundation.end(),
                       [](std::uint8_t rank) { return rank == kKingRank; });
}

StepLog::StepLog(const tablemodel::TableModel& start) {
    _foundationSlot.fill(-1);
    for (int slot = kFirstFoundationSlot; slot <= kLastFoundationSlot; ++slot) {
        if (const int top = start.topOf(slot); top >= 0) _foundationSlot[suitOf(top)] = slot;
    }
}

void StepLog::toFoundation(int card) {
    int& slot = _foundationSlot[suitOf(card)];
    for (int free = kFirstFoundationSlot; slot < 0 && free <= kLastFoundationSlot; ++free) {
        if (std::find(_foundationSlot.begin(), _foundationSlot.end(), free) == _foundationSlot.end())
            slot = free;
    }
    steps.push_back({Step::Kind::Move, card, slot});
}

bool pack(const tablemodel::TableModel& model, Deck& deck, Position& position) {
    if (!tablemodel::validate(model).empty() || model.cycle.size() > static_cast<size_t>(kMaxCycle))
        return false;
    position = {};
    for (int slot = kFirstFoundationSlot; slot <= kLastFoundationSlot; ++slot) {
        if (const int top = model.topOf(slot); top >= 0) position.foundation[suitOf(top)] = rankOf(top);
    }
    for (int column = 0; column < kColumnCount; ++column) {
        const tablemodel::Pile& pile = model.piles[kFirstTableauSlot + column];
        deck.hidden[column].clear();
        // A top card still turning over counts as face up.
        for (size_t i = 0; i + 1 < pile.size() && !pile[i].up; ++i) deck.hidden[column].push_back(pile[i].id);
        const size_t hidden = deck.hidden[column].size();
        if (pile.size() - hidden > static_cast<size_t>(kMaxRun)) return false;
        position.hidden[column] = static_cast<std::uint8_t>(hidden);
        position.runLength[column] = static_cast<std::uint8_t>(pile.size() - hidden);
        for (size_t i = hidden; i < pile.size(); ++i) position.run[column][i - hidden] = pile[i].id;
    }
    position.cycleLength = static_cast<std::uint8_t>(model.cycle.size());
    std::copy(model.cycle.begin(), model.cycle.end(), position.cycle.begin());
    position.waste = static_cast<std::uint8_t>(model.piles[kWasteSlot].size());
    const stockcycle::Mask joined = model.wasteDrawMask();
    for (int i = 0; i < position.waste; ++i) {
        if (i >= stockcycle::kMaskPositions || !(joined >> i & 1u)) position.drawStarts |= bit(i);
    }
    return true;
}

// --- moves ---------------------------------------------------------------------

namespace {

// Calls `visit(from, index)` for each card of the cycle list a player can
// bring to the waste's top with draws and recycles alone: the top itself,
// the first card of each draw left in the stock, and after a recycle the
// first card of each draw of the whole list.
template <typename Visit>
void forEachTalonCard(const Position& position, int drawCount, Visit visit) {
    const int length = position.cycleLength;
    if (position.waste > 0) visit(From::WasteTop, position.wasteTopIndex());
    for (int i = position.waste; i < length; i += drawCount) visit(From::Drawn, i);
    if (position.waste == 0) return;
    for (int i = 0; i < length; i += drawCount) visit(From::Recycled, i);
}

// A foundation card is worth taking back only as a base for a card not home:
// one of the opposite colour a rank below. Aces and twos never are.
bool mayComeBack(const Position& position, int suit) {
    const int rank = position.foundation[suit];
    if (rank < 3) return false;
    for (int other = 0; other < kSuitCount; ++other) {
        if (isRed(idOf(other, 1)) != isRed(idOf(suit, 1)) && position.foundation[other] < rank - 1)
            return true;
    }
    return false;
}

}  // namespace

namespace {

// What the moves of one position are made from, found once: the cards
// within a draw's reach of the waste, and the columns each card fits on.
struct Reach {
    struct TalonCard {
        From from;
        int index;
    };
    std::array<TalonCard, 2 * kMaxCycle + 1> talon;
    int talonCount = 0;
    std::uint64_t talonCards = 0;                 // the same, as bits by card id
    std::array<std::uint8_t, kCardCount> fits{};  // bits of the columns whose top takes the card
    int firstEmpty = -1;

    Reach(const Position& position, int drawCount) {
        forEachTalonCard(position, drawCount, [this, &position](From from, int index) {
            talon[talonCount++] = {from, index};
            talonCards |= std::uint64_t{1} << position.cycle[index];
        });
        for (int column = 0; column < kColumnCount; ++column) {
            const int top = position.top(column);
            if (top < 0) {
                if (firstEmpty < 0) firstEmpty = column;
                continue;
            }
            // The two cards of the other colour a rank below.
            if (rankOf(top) == kAceRank) continue;
            const int otherColour = isRed(top) ? 2 : 0;
            for (int suit = otherColour; suit < otherColour + 2; ++suit) {
                const int card = idOf(suit, rankOf(top) - 1);
                if (fitsOnColumn(card, top)) fits[card] |= static_cast<std::uint8_t>(1u << column);
            }
        }
    }

    bool inTalon(int card) const { return talonCards >> card & 1u; }

    // The columns other than `own` the card (with what lies on it) may go to;
    // of the empty ones only the first, as any would do.
    template <typename Visit>
    void forEachColumnFor(int card, int own, Visit visit) const {
        for (unsigned columns = fits[card]; columns; columns &= columns - 1) {
            const int column = std::countr_zero(columns);
            if (column != own) visit(column);
        }
        if (rankOf(card) == kKingRank && firstEmpty >= 0 && firstEmpty != own) visit(firstEmpty);
    }
};

// The card would gain from a place to go: within a draw's reach of the
// waste, on a foundation, or the lowest face-up card over face-down ones.
bool wouldMove(const Position& position, const Reach& reach, int card) {
    for (int column = 0; column < kColumnCount; ++column) {
        if (position.hidden[column] > 0 && position.runLength[column] > 0 && position.run[column][0] == card)
            return true;
    }
    return reach.inTalon(card) || position.foundation[suitOf(card)] == rankOf(card);
}

// One of the two cards that fit on `card` would move onto it: it is within
// reach of the waste, on a foundation, over face-down cards, or lies on a
// card that can go home.
bool wouldMoveOnto(const Position& position, const Reach& reach, int card) {
    if (rankOf(card) == kAceRank) return false;
    const int otherColour = isRed(card) ? 2 : 0;
    for (int suit = otherColour; suit < otherColour + 2; ++suit) {
        const int fitting = idOf(suit, rankOf(card) - 1);
        if (wouldMove(position, reach, fitting)) return true;
        for (int column = 0; column < kColumnCount; ++column) {
            for (int index = 1; index < position.runLength[column]; ++index) {
                if (position.run[column][index] == fitting &&
                    canGoHome(position, position.run[column][index - 1]))
                    return true;
            }
        }
    }
    return false;
}

// A king could fill an empty column: one over face-down cards, within reach of the waste, or on a foundation.
bool kingAtHand(const Position& position, const Reach& reach) {
    for (int suit = 0; suit < kSuitCount; ++suit) {
        if (wouldMove(position, reach, idOf(suit, kKingRank))) return true;
    }
    return false;
}

}  // namespace

void Rules::movesOf(const Position& position, std::vector<Move>& moves) const {
    moves.clear();
    const Reach reach(position, _drawCount);
    auto add = [&moves](From from, int column, int index, int to) {
        moves.push_back({from, static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(index),
                         static_cast<std::uint8_t>(to)});
    };
    for (int column = 0; column < kColumnCount; ++column) {
        if (const int top = position.top(column); top >= 0 && canGoHome(position, top))
            add(From::Column, column, position.runLength[column] - 1, kToFoundation);
    }
    for (int i = 0; i < reach.talonCount; ++i) {
        const auto [from, index] = reach.talon[i];
        if (canGoHome(position, position.cycle[index])) add(from, 0, index, kToFoundation);
    }
    auto runMove = [&](int column, int index) {
        const int card = position.run[column][index];
        // A king alone in its column gains nothing from another empty column.
        const bool bareKing = index == 0 && position.hidden[column] == 0 && rankOf(card) == kKingRank;
        reach.forEachColumnFor(card, column, [&](int to) {
            if (!bareKing || position.top(to) >= 0) add(From::Column, column, index, to);
        });
    };
    // Runs that turn a card up, the deepest columns first; then cards off
    // the waste; then runs that empty a column a king could fill; then runs
    // that uncover a card that can go home.
    std::array<int, kColumnCount> deepest;
    std::iota(deepest.begin(), deepest.end(), 0);
    std::stable_sort(deepest.begin(), deepest.end(),
                     [&position](int a, int b) { return position.hidden[a] > position.hidden[b]; });
    for (int column : deepest) {
        if (position.hidden[column] > 0 && position.runLength[column] > 0) runMove(column, 0);
    }
    for (int i = 0; i < reach.talonCount; ++i) {
        const From from = reach.talon[i].from;
        const int index = reach.talon[i].index;
        const int card = position.cycle[index];
        // With one card a draw the card stays within reach where it is: it is
        // worth laying out only as a base for a card that would come onto it.
        if (_drawCount == 1 && !wouldMoveOnto(position, reach, card)) continue;
        reach.forEachColumnFor(card, -1, [&](int to) { add(from, 0, index, to); });
    }
    if (kingAtHand(position, reach)) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (position.hidden[column] == 0 && position.runLength[column] > 0) runMove(column, 0);
        }
    }
    for (int column = 0; column < kColumnCount; ++column) {
        for (int index = 1; index < position.runLength[column]; ++index) {
            if (canGoHome(position, position.run[column][index - 1])) runMove(column, index);
        }
    }
    for (int suit = 0; suit < kSuitCount && _takeBacks; ++suit) {
        if (!mayComeBack(position, suit)) continue;
        // Only as a base for a card that would move onto it now.
        const int card = idOf(suit, position.foundation[suit]);
        const int otherColour = isRed(card) ? 2 : 0;
        if (!wouldMove(position, reach, idOf(otherColour, rankOf(card) - 1)) &&
            !wouldMove(position, reach, idOf(otherColour + 1, rankOf(card) - 1)))
            continue;
        reach.forEachColumnFor(card, -1, [&](int to) { add(From::Foundation, suit, 0, to); });
    }
}

void Rules::apply(Position& position, const Move& move, StepLog* log) const {
    switch (move.from) {
        case From::Column: {
            const int count = position.runLength[move.column] - move.index;
            std::array<std::uint8_t, kMaxRun> cards;
            std::copy_n(position.run[move.column].begin() + move.index, count, cards.begin());
            if (move.to == kToFoundation) {
                toFoundation(position, cards[0], log);
            } else {
                toColumn(position, cards.data(), count, move.to, log);
            }
            takeFromColumn(position, move.column, move.index, log);
            break;
        }
        case From::WasteTop:
        case From::Drawn:
        case From::Recycled: {
            const std::uint8_t card = position.cycle[move.index];
            fromTalon(position, move.from, move.index, log);
            if (move.to == kToFoundation) {
                toFoundation(position, card, log);
            } else {
                toColumn(position, &card, 1, move.to, log);
            }
            break;
        }
        case From::Foundation: {
            const std::uint8_t card =
                static_cast<std::uint8_t>(idOf(move.column, position.foundation[move.column]));
            --position.foundation[move.column];
            toColumn(position, &card, 1, move.to, log);
            break;
        }
    }
    playSafeCards(position, log);
}

void Rules::fromTalon(Position& position, From from, int index, StepLog* log) const {
    const int length = position.cycleLength;
    auto draw = [&] {
        const int first = position.waste;
        position.drawStarts |= bit(first);
        position.waste = static_cast<std::uint8_t>(std::min(first + _drawCount, length));
        if (log) log->draw();
        return first;
    };
    if (from == From::Recycled) {
        while (position.waste < length) draw();
        position.waste = 0;
        position.drawStarts = 0;
        if (log) log->recycle();
    }
    if (from != From::WasteTop) {
        while (draw() != index) {
        }
    }
    // The card is the first of the waste's last draw: the draw ends with it when it was the draw's last card.
    if (index == position.waste - 1) position.drawStarts &= ~bit(index);
    std::copy(position.cycle.begin() + index + 1, position.cycle.begin() + length,
              position.cycle.begin() + index);
    --position.cycleLength;
    --position.waste;
}

void Rules::toFoundation(Position& position, int card, StepLog* log) const {
    ++position.foundation[suitOf(card)];
    if (log) log->toFoundation(card);
}

void Rules::toColumn(Position& position, const std::uint8_t* cards, int count, int column,
                     StepLog* log) const {
    std::copy_n(cards, count, position.run[column].begin() + position.runLength[column]);
    position.runLength[column] = static_cast<std::uint8_t>(position.runLength[column] + count);
    if (log) log->toColumn(cards[0], column);
}

void Rules::takeFromColumn(Position& position, int column, int index, StepLog*) const {
    position.runLength[column] = static_cast<std::uint8_t>(index);
    if (index > 0 || position.hidden[column] == 0) return;
    // The card uncovered turns face up.
    position.run[column][0] = _deck.hidden[column][--position.hidden[column]];
    position.runLength[column] = 1;
}

bool Rules::isSafeHome(const Position& position, int card) const {
    const int rank = rankOf(card);
    if (rank <= 2) return true;
    // Every card it could hold (the opposite colour a rank below) is home, and
    // so is every card those could hold in turn (its own colour two below).
    for (int suit = 0; suit < kSuitCount; ++suit) {
        const bool sameColour = isRed(idOf(suit, 1)) == isRed(card);
        if (position.foundation[suit] < rank - (sameColour ? 2 : 1)) return false;
    }
    return true;
}

void Rules::playSafeCards(Position& position, StepLog* log) const {
    for (bool played = true; played;) {
        played = false;
        for (int column = 0; column < kColumnCount; ++column) {
            const int top = position.top(column);
            if (top < 0 || !canGoHome(position, top) || !isSafeHome(position, top)) continue;
            toFoundation(position, top, log);
            takeFromColumn(position, column, position.runLength[column] - 1, log);
            played = true;
        }
        // With one card a draw every card of the stock and waste is within
        // reach, and taking one out leaves all the others so.
        if (_drawCount != 1) continue;
        From from = From::WasteTop;
        int found = -1;
        forEachTalonCard(position, _drawCount, [&](From where, int index) {
            const int card = position.cycle[index];
            if (found < 0 && canGoHome(position, card) && isSafeHome(position, card)) {
                from = where;
                found = index;
            }
        });
        if (found < 0) continue;
        const int card = position.cycle[found];
        fromTalon(position, from, found, log);
        toFoundation(position, card, log);
        played = true;
    }
}

void Rules::finish(Position& position, StepLog* log) const {
    while (!position.isWon()) {
        int lowest = -1;
        for (int column = 0; column < kColumnCount; ++column) {
            const int top = position.top(column);
            if (top >= 0 && canGoHome(position, top) &&
                (lowest < 0 || rankOf(top) < rankOf(position.top(lowest))))
                lowest = column;
        }
        if (lowest < 0) return;
        toFoundation(position, position.top(lowest), log);
        takeFromColumn(position, lowest, position.runLength[lowest] - 1, log);
    }
}

std::uint64_t Rules::key(const Position& position) const {
    std::uint64_t cards = 0;
    for (int i = 0; i < position.cycleLength; ++i) cards |= std::uint64_t{1} << position.cycle[i];
    std::uint64_t head = 0;
    for (int suit = 0; suit < kSuitCount; ++suit)
        head |= std::uint64_t{position.foundation[suit]} << (4 * suit);
    // With one card a draw, every card of the stock and waste is within reach
    // wherever the waste stands: which cards they are is all that counts.
    if (_drawCount != 1)
        head |= std::uint64_t{position.waste} << 16 | std::uint64_t{position.drawStarts} << 32;
    std::array<std::uint32_t, kColumnCount + 1> columns{};
    for (int column = 0; column < kColumnCount; ++column) columns[column] = columnCode(position, column);
    std::sort(columns.begin(), columns.begin() + kColumnCount);
    std::uint64_t hash = mixed(head) ^ mixed(cards + 0x9e3779b97f4a7c15ull);
    for (int i = 0; i < kColumnCount; i += 2)
        hash = mixed(hash ^ (std::uint64_t{columns[i]} | std::uint64_t{columns[i + 1]} << 32));
    return hash ? hash : 1;
}

}  // namespace solver
