// Decides positions away from the caller's frames: on a worker thread where
// the platform has threads, else a bounded slice at a time on the caller's
// idle frames (a single-threaded web build). Each check makes the one before
// it stale: a stale search is cancelled and its answer never handed over.
// Answers come back on the caller's thread, through poll(); the owner holds
// the check for as long as it wants answers, and its destruction cancels and
// waits for the worker.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "model/TableModel.h"
#include "solver/Solver.h"

namespace solver {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KLONDIKE_SOLVER_THREADS 0
#else
#define KLONDIKE_SOLVER_THREADS 1
#endif

class PositionCheck {
  public:
    enum class Mode { Worker, Slices };
    static constexpr Mode kPlatformMode = KLONDIKE_SOLVER_THREADS ? Mode::Worker : Mode::Slices;
    // Positions a poll() searches in slice mode: well under a millisecond.
    static constexpr long long kSliceStates = 1500;

    struct Answer {
        long long check = 0;  // the id check() returned
        Outcome outcome = Outcome::Undecided;
        std::vector<Step> line;
    };

    // Each check searches with a table of `tableBytes`, on the worker for at
    // most `budget`, in slices for at most `budgetStates` positions.
    PositionCheck(std::chrono::milliseconds budget, long long budgetStates, std::size_t tableBytes,
                  Mode mode = kPlatformMode);
    ~PositionCheck();
    PositionCheck(const PositionCheck&) = delete;
    PositionCheck& operator=(const PositionCheck&) = delete;

    // Starts deciding `position`; returns the check's id.
    long long check(const tablemodel::TableModel& position, int drawCount);
    // Forgets the check under way: nothing more will be handed over for it.
    void cancel();
    // In slice mode, searches one slice first; then the latest check's answer, once and only once.
    std::optional<Answer> poll();

  private:
    struct Job {
        long long id = 0;
        tablemodel::TableModel position;
        int drawCount = 1;
    };
    void work();

    const std::chrono::milliseconds _budget;
    const long long _budgetStates;
    const std::size_t _tableBytes;
    const Mode _mode;
    long long _lastId = 0;

    // Slice mode: the search under way.
    std::unique_ptr<Search> _slices;
    long long _slicesId = 0;

    // Worker mode: the job waiting, the answer waiting, and the cancel of the search running.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::optional<Job> _job;
    std::optional<Answer> _answer;
    std::atomic<bool> _stale = false;
    bool _quit = false;
    std::thread _worker;
};

}  // namespace solver
