/*
 * Runs a solver search for the newest position and hands the outcome back through poll(). With a
 * worker, check() leaves a job under _mutex, work() solves it unlocked and leaves an answer, and
 * _stale breaks off an overtaken search. In slices, poll() itself advances the search. _lastId is
 * used without the lock, so check(), cancel() and poll() belong on one thread.
 */
#include "solver/PositionCheck.h"

namespace solver {

namespace {

// A search still running at the end of its budget, out of table memory or given no playable
// position counts as undecided.
Outcome outcomeOf(Search::Progress progress) {
    switch (progress) {
        case Search::Progress::Winnable:
            return Outcome::Winnable;
        case Search::Progress::Unwinnable:
            return Outcome::Unwinnable;
        default:
            return Outcome::Undecided;
    }
}

}  // namespace

PositionCheck::PositionCheck(std::chrono::milliseconds budget, long long budgetStates, std::size_t tableBytes,
                             Mode mode)
    : _budget(budget),
      _budgetStates(budgetStates),
      _tableBytes(tableBytes),
      _mode(KLONDIKE_SOLVER_THREADS ? mode : Mode::Slices) {
#if KLONDIKE_SOLVER_THREADS
    if (_mode == Mode::Worker) _worker = std::thread([this] { work(); });
#endif
}

PositionCheck::~PositionCheck() {
#if KLONDIKE_SOLVER_THREADS
    if (!_worker.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        // _quit only ends the wait for a job; _stale breaks off a running solve(), which the join
        // would otherwise sit out.
        _quit = true;
        _stale = true;
    }
    _wake.notify_one();
    _worker.join();
#endif
}

long long PositionCheck::check(const tablemodel::TableModel& position, int drawCount) {
    const long long id = ++_lastId;
    if (_mode == Mode::Slices) {
        _slices = std::make_unique<Search>(position, Game{drawCount}, _tableBytes);
        _slicesId = id;
        return id;
    }
    {
        std::lock_guard lock(_mutex);
        _job = Job{id, position, drawCount};
        _answer.reset();
        _stale = true;
    }
    _wake.notify_one();
    return id;
}

void PositionCheck::cancel() {
    ++_lastId;
    _slices.reset();
    std::lock_guard lock(_mutex);
    _job.reset();
    _answer.reset();
    _stale = true;
}

std::optional<PositionCheck::Answer> PositionCheck::poll() {
    if (_mode == Mode::Slices) {
        if (!_slices) return std::nullopt;
        const Search::Progress progress = _slices->advance(kSliceStates);
        // The budget is looked at after the slice: with 3000 states and slices of 1500, the second
        // poll answers at the latest.
        if (progress == Search::Progress::Searching && _slices->states() < _budgetStates) return std::nullopt;
        Answer answer{_slicesId, outcomeOf(progress), _slices->line()};
        _slices.reset();
        return answer;
    }
    std::lock_guard lock(_mutex);
    std::optional<Answer> answer;
    if (_answer && _answer->check == _lastId) answer.swap(_answer);
    return answer;
}

void PositionCheck::work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _quit || _job; });
        if (_quit) return;
        Job job = std::move(*_job);
        _job.reset();
        // Cleared under the lock that takes the job, so it can't overwrite the true of a later
        // check() or cancel().
        _stale = false;
        lock.unlock();
        const Result result =
            solve(job.position, job.drawCount, {.time = _budget, .tableBytes = _tableBytes}, &_stale);
        lock.lock();
        // A check made meanwhile has already cleared the way for its own answer.
        if (!_stale && !_job) _answer = Answer{job.id, result.outcome, result.line};
    }
}

}  // namespace solver
