/*
 * Solves one deal or a run of consecutive ones and prints the results. runSolve() takes each
 * second in turn through solveDeal() and printDeal(), gathering outcome counts and times as it
 * goes. Only when a number of deals was given does it sort the times and print the summary.
 */
#include "host/SolveCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "model/DeckShuffle.h"
#include "solver/Solver.h"

namespace host {

namespace {

const char* outcomeText(solver::Outcome outcome) {
    switch (outcome) {
        case solver::Outcome::Winnable:
            return "winnable";
        case solver::Outcome::Unwinnable:
            return "unwinnable";
        case solver::Outcome::Undecided:
            return "undecided";
    }
    return "";
}

// The second alone picks the deck, while drawCount affects only the solving. Each call gets the
// full time and table budget, not a share of it.
solver::Result solveDeal(long second, int drawCount) {
    const deckshuffle::DeckOrder deck = deckshuffle::freshDeck(second);
    const tablemodel::TableModel deal =
        tablemodel::TableModel::dealt(deckshuffle::cardOrderOf(deck.data(), cardids::kCardCount));
    return solver::solve(
        deal, drawCount,
        {.time = std::chrono::milliseconds(kSolveBudgetMs), .tableBytes = solver::kMaxTableBytes});
}

void printDeal(long second, int drawCount, const solver::Result& result) {
    std::printf("%ld draw %d: %s", second, drawCount, outcomeText(result.outcome));
    if (result.outcome == solver::Outcome::Winnable) std::printf(" in %zu moves", result.line.size());
    std::printf(" (%lld states, %.1f ms)\n", result.states, result.milliseconds);
}

// The value below which `fraction` of the sorted values lie.
double quantile(const std::vector<double>& sorted, double fraction) {
    // Nearest rank, counted from zero: for 5 values and 0.5, ceil(2.5) - 1 gives index 2, the
    // middle one; for 4 values it gives index 1, the lower of the middle two. The list must not be
    // empty, since size() - 1 would wrap.
    const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace

int runSolve(const HostOptions& options) {
    const long first = static_cast<long>(options.now.value_or(std::time(nullptr)));
    const int drawCount = options.draw.value_or(1);
    const long deals = options.deals.value_or(1);
    // Indexed by the outcome's numeric value; the summary relies on the order winnable,
    // unwinnable, undecided.
    long counts[3] = {};
    std::vector<double> times;
    for (long deal = 0; deal < deals; ++deal) {
        const solver::Result result = solveDeal(first + deal, drawCount);
        printDeal(first + deal, drawCount, result);
        ++counts[static_cast<int>(result.outcome)];
        times.push_back(result.milliseconds);
        // Progress goes to stderr, keeping stdout to results; 250 deals report at 100 and 200.
        if (options.deals && (deal + 1) % 100 == 0) {
            std::fflush(stdout);
            std::fprintf(stderr, "solved %ld of %ld deals\n", deal + 1, deals);
        }
    }
    if (!options.deals) return 0;
    // quantile() and times.back() both need ascending order.
    std::sort(times.begin(), times.end());
    std::printf(
        "%ld deals: %ld winnable (%.2f%%), %ld unwinnable, %ld undecided; median %.1f ms, 99th percentile "
        "%.1f ms, slowest %.1f ms\n",
        deals, counts[0], 100.0 * static_cast<double>(counts[0]) / static_cast<double>(deals), counts[1],
        counts[2], quantile(times, 0.5), quantile(times, 0.99), times.back());
    return 0;
}

}  // namespace host
