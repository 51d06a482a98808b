// A position of the table packed for the search: the foundations by suit,
// each column's face-down count and face-up run, and the stock and waste as
// the cycle list with its draws. The face-down cards themselves do not
// change during a search, so they live in the Deck the search keeps; a
// Position is a small value, copied for every move tried.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/CardIds.h"
#include "model/TableModel.h"

namespace solver {

constexpr int kColumnCount = cardids::kLastTableauSlot - cardids::kFirstTableauSlot + 1;
// A column's face-up cards are one run, king to ace at the longest.
constexpr int kMaxRun = cardids::kRankCount;
// The cycle list's cards, as bits of a 32-bit mask.
constexpr int kMaxCycle = 32;
constexpr int kMaxHidden = cardids::kCardCount;

// What never changes in a search: the cards lying face down in each column, bottom first.
struct Deck {
    std::array<std::vector<std::uint8_t>, kColumnCount> hidden;
};

struct Position {
    std::array<std::uint8_t, cardids::kSuitCount>
        foundation{};                                 // the rank on each suit's foundation, 0 for none
    std::array<std::uint8_t, kColumnCount> hidden{};  // face-down cards left in each column
    std::array<std::uint8_t, kColumnCount> runLength{};
    std::array<std::array<std::uint8_t, kMaxRun>, kColumnCount> run{};  // face-up cards, bottom first
    // The cycle list: the waste's `waste` cards first, in the order they were turned, then the stock.
    std::array<std::uint8_t, kMaxCycle> cycle{};
    std::uint8_t cycleLength = 0;
    std::uint8_t waste = 0;
    // Bit i set: the cycle list's card i was the first of a draw still on the waste. The
    // waste's top is the first card of its last draw (the stock's first card ends on top).
    std::uint32_t drawStarts = 0;

    int top(int column) const { return runLength[column] ? run[column][runLength[column] - 1] : -1; }
    // The cycle index of the waste's top card, -1 when the waste is empty.
    int wasteTopIndex() const;
    bool isWon() const;
};

// Where a move takes its card from and where it lays it.
enum class From : std::uint8_t {
    Column,      // `column`'s run from its card `index`
    WasteTop,    // the waste's top as it lies
    Drawn,       // the cycle list's card `index`, drawn to without a recycle
    Recycled,    // the cycle list's card `index`, drawn to after recycling the stock
    Foundation,  // the top of suit `column`'s foundation
};
constexpr std::uint8_t kToFoundation = kColumnCount;

struct Move {
    From from = From::Column;
    std::uint8_t column = 0;
    std::uint8_t index = 0;
    std::uint8_t to = 0;  // a column, or kToFoundation
};

// The steps a line is made of, as the table takes them.
struct Step {
    enum class Kind : std::uint8_t { Draw, Recycle, Move };
    Kind kind = Kind::Move;
    int card = -1;  // a move's card, with the cards lying on it
    int slot = -1;  // a move's destination slot
    bool operator==(const Step&) const = default;
};

// Receives the steps of the moves applied; the foundation slot of a suit is
// the one its ace went to, or the one holding it at the start.
class StepLog {
  public:
    explicit StepLog(const tablemodel::TableModel& start);
    void draw() { steps.push_back({Step::Kind::Draw}); }
    void recycle() { steps.push_back({Step::Kind::Recycle}); }
    void toColumn(int card, int column) {
        steps.push_back({Step::Kind::Move, card, cardids::kFirstTableauSlot + column});
    }
    void toFoundation(int card);

    std::vector<Step> steps;

  private:
    std::array<int, cardids::kSuitCount> _foundationSlot;
};

// The start of a search from the table's model, false when it is not a
// position of play the search can hold (then `deck` and `position` are unspecified).
bool pack(const tablemodel::TableModel& model, Deck& deck, Position& position);

// The game a search plays: cards a draw, and whether cards may come back off the foundations.
struct Game {
    int drawCount = 3;
    bool takeBacks = true;
};

// The rules of the search, in the table model's terms.
class Rules {
  public:
    Rules(const Deck& deck, Game game)
        : _deck(deck), _drawCount(game.drawCount), _takeBacks(game.takeBacks) {}

    // Every move worth trying from `position`, the likeliest first.
    void movesOf(const Position& position, std::vector<Move>& moves) const;
    // The move made, then every safe move to the foundations that follows it.
    void apply(Position& position, const Move& move, StepLog* log) const;
    // Cards go home while one is safe: nothing could still need it as a base.
    void playSafeCards(Position& position, StepLog* log) const;
    // From a position with every card face up and no stock or waste, the cards home lowest first.
    void finish(Position& position, StepLog* log) const;
    // The position's fingerprint: equal for positions that differ only in
    // the order of columns without face-down cards.
    std::uint64_t key(const Position& position) const;

  private:
    void fromTalon(Position& position, From from, int index, StepLog* log) const;
    void toFoundation(Position& position, int card, StepLog* log) const;
    void toColumn(Position& position, const std::uint8_t* cards, int count, int column, StepLog* log) const;
    void takeFromColumn(Position& position, int column, int index, StepLog* log) const;
    bool isSafeHome(const Position& position, int card) const;

    const Deck& _deck;
    int _drawCount;
    bool _takeBacks;
};

}  // namespace solver
