// Decides a position of the table's rules exactly, every card known: winnable
// (with a winning line of draws, recycles and moves as the table makes
// them), unwinnable (every position reachable from it searched), or
// undecided (the budget, the memory or the caller ran out first).
//
// A Search keeps its place between calls, so it runs to the end at once or
// a slice at a time; solve() runs one under a budget. Neither touches
// anything shared: a search may run on any thread, and be cancelled from another.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "model/TableModel.h"
#include "solver/Position.h"

namespace solver {

enum class Outcome { Winnable, Unwinnable, Undecided };

// The transposition table's memory: the most a caller may give it, and what it gets unless it says.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;
constexpr std::size_t kDefaultTableBytes = std::size_t{32} << 20;

class Search {
  public:
    // The transposition table takes at most `tableBytes` (capped at kMaxTableBytes).
    Search(const tablemodel::TableModel& start, Game game, std::size_t tableBytes = kDefaultTableBytes);
    ~Search();

    enum class Progress { Searching, Winnable, Unwinnable, OutOfMemory, NotAPosition };
    // Searches up to `states` more positions and says where it stands; once
    // it has an answer, it keeps it.
    Progress advance(long long states);
    // The positions reached so far, counting each as often as a move reached it.
    long long states() const;
    // The winning line, once the search found one.
    const std::vector<Step>& line() const { return _line; }

  private:
    struct Frame;
    // Writes down the line to the position the path and `lastMove` reach.
    Progress won(const Move& lastMove);
    void push(const Position& position, const Move& via);

    Deck _deck;
    Position _start;
    Rules _rules;
    tablemodel::TableModel _model;
    std::unique_ptr<class TranspositionTable> _seen;
    // Drawing three, the same position drawing one: every card the three-card
    // game can reach the one-card game reaches too, so a deal that game
    // cannot win is lost, and it is often proven far sooner.
    std::unique_ptr<Search> _drawingOne;
    long long _drawingOneStates = 0;
    std::vector<Frame> _frames;
    std::size_t _depth = 0;
    long long _states = 0;
    Progress _progress = Progress::Searching;
    std::vector<Step> _line;
};

struct Limits {
    long long states = 0;               // positions to search at most; 0 for no limit
    std::chrono::milliseconds time{0};  // time to search at most; 0 for no limit
    std::size_t tableBytes = kDefaultTableBytes;
    bool takeBacks = true;  // cards may come back off the foundations, as the table allows
};

struct Result {
    Outcome outcome = Outcome::Undecided;
    std::vector<Step> line;  // when winnable
    long long states = 0;
    double milliseconds = 0;
};

// Decides `start` within `limits`; a set `cancel` (read between small slices) ends it undecided.
Result solve(const tablemodel::TableModel& start, int drawCount, const Limits& limits,
             const std::atomic<bool>* cancel = nullptr);

}  // namespace solver
