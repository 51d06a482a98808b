/*
 * Searches depth first through the positions reachable from a start, on an explicit stack, so that
 * advance() can stop between moves and go on later. The constructor packs the start and pushes the
 * root; advance() tries the top frame's next move and pushes the result if _seen has not met it.
 * An emptied stack proves the start unwinnable, while a finishable position makes won() replay the
 * path for its steps. solve() drives this in slices against its limits.
 */
#include "solver/Solver.h"

#include <algorithm>

#include "solver/TranspositionTable.h"

namespace solver {

namespace {

// The position is as good as won: every card face up and nothing left to draw.
bool isFinishable(const Position& position) {
    // cycleLength counts stock and waste together. With every card face up in descending runs, the
    // lowest card not yet home ends its column, so one can always go up next.
    return position.cycleLength == 0 && std::all_of(position.hidden.begin(), position.hidden.end(),
                                                    [](std::uint8_t count) { return count == 0; });
}

}  // namespace

// A position on the search's path, the move that reached it, and its moves still to try.
struct Search::Frame {
    Position position;
    Move via;
    std::vector<Move> moves;
    std::size_t next = 0;
};

Search::Search(const tablemodel::TableModel& start, Game game, std::size_t tableBytes)
    : _rules(_deck, {game.drawCount == 3 ? 3 : 1, game.takeBacks}), _model(start) {
    tableBytes = std::min(tableBytes, kMaxTableBytes);
    if (game.drawCount == 3) {
        // The helper draws one, so it makes no helper of its own. Of a 32 MiB table it gets 8 MiB
        // and this search keeps 24.
        _drawingOne = std::make_unique<Search>(start, Game{1, game.takeBacks}, tableBytes / 4);
        tableBytes -= tableBytes / 4;
    }
    _seen = std::make_unique<TranspositionTable>(tableBytes);
    if (!pack(start, _deck, _start)) {
        _progress = Progress::NotAPosition;
        return;
    }
    Position root = _start;
    // apply() sends safe cards home after every move, so the root starts in the same state.
    _rules.playSafeCards(root, nullptr);
    if (root.isWon() || isFinishable(root)) {
        won({});
        return;
    }
    _seen->insert(_rules.key(root));
    push(root, {});
}

// Defined here, where Frame and TranspositionTable are complete types.
Search::~Search() = default;

void Search::push(const Position& position, const Move& via) {
    // Popped frames stay in _frames for reuse, so next is reset below. Growing may move them all:
    // no reference to a frame may be used after a push.
    if (_frames.size() == _depth) _frames.emplace_back();
    Frame& frame = _frames[_depth++];
    frame.position = position;
    frame.via = via;
    frame.next = 0;
    _rules.movesOf(position, frame.moves);
}

long long Search::states() const { return _states + _drawingOneStates; }

Search::Progress Search::advance(long long states) {
    if (_drawingOne && _progress == Progress::Searching && states > 0) {
        // A third of the slice each to the one-card game until it has its answer.
        const long long before = _drawingOne->states();
        const Progress one = _drawingOne->advance(std::max(states / 3, 1ll));
        _drawingOneStates += _drawingOne->states() - before;
        states -= _drawingOne->states() - before;
        // Only a loss carries over. A win drawing one proves nothing for drawing three, so the
        // helper is then just dropped.
        if (one == Progress::Unwinnable) _progress = Progress::Unwinnable;
        if (one != Progress::Searching) _drawingOne.reset();
    }
    for (long long searched = 0; _progress == Progress::Searching && searched < states;) {
        if (_depth == 0) {
            _progress = Progress::Unwinnable;
            break;
        }
        Frame& frame = _frames[_depth - 1];
        if (frame.next == frame.moves.size()) {
            --_depth;
            continue;
        }
        const Move move = frame.moves[frame.next++];
        Position next = frame.position;
        _rules.apply(next, move, nullptr);
        ++_states;
        ++searched;
        if (next.isWon() || isFinishable(next)) return won(move);
        switch (_seen->insert(_rules.key(next))) {
            // Already searched or still on the path, so its moves need no second try.
            case TranspositionTable::Insert::Present:
                break;
            case TranspositionTable::Insert::Full:
                // Skipping a position that can't be recorded would leave an emptied stack proving
                // nothing, so the search ends here.
                _progress = Progress::OutOfMemory;
                break;
            case TranspositionTable::Insert::Added:
                push(next, move);
                break;
        }
    }
    return _progress;
}

Search::Progress Search::won(const Move& lastMove) {
    // The line is the path's moves made again from the start, now writing down their steps.
    StepLog log(_model);
    Position position = _start;
    _rules.playSafeCards(position, &log);
    // Frame 0 is the root and has no move behind it. When the constructor calls, _depth is 0 and
    // lastMove is a mere filler, so no move is applied.
    for (std::size_t depth = 1; depth < _depth; ++depth) _rules.apply(position, _frames[depth].via, &log);
    if (_depth > 0) _rules.apply(position, lastMove, &log);
    _rules.finish(position, &log);
    _line = std::move(log.steps);
    _progress = Progress::Winnable;
    return _progress;
}

Result solve(const tablemodel::TableModel& start, int drawCount, const Limits& limits,
             const std::atomic<bool>* cancel) {
    // Slices short enough that a cancel or the clock is heard within a fraction of a millisecond.
    constexpr long long kSlice = 512;
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&began] { return std::chrono::steady_clock::now() - began; };
    Search search(start, {drawCount, limits.takeBacks}, limits.tableBytes);
    Search::Progress progress = search.advance(0);
    while (progress == Search::Progress::Searching) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        if (limits.time.count() > 0 && elapsed() >= limits.time) break;
        long long slice = kSlice;
        if (limits.states > 0) {
            // The count includes the one-card helper's states. A limit of 1000 gives slices of 512
            // and 488, then ends undecided.
            slice = std::min(slice, limits.states - search.states());
            if (slice <= 0) break;
        }
        progress = search.advance(slice);
    }
    Result result;
    result.outcome = progress == Search::Progress::Winnable     ? Outcome::Winnable
                     : progress == Search::Progress::Unwinnable ? Outcome::Unwinnable
                                                                : Outcome::Undecided;
    result.line = search.line();
    result.states = search.states();
    result.milliseconds = std::chrono::duration<double, std::milli>(elapsed()).count();
    return result;
}

}  // namespace solver
