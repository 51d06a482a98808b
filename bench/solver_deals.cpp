// The solver over consecutive deals of the game's own shuffle, one core:
// how many are winnable, and how long each decision takes.
//
//   build-test/bench/solver_deals [--deals N] [--draw 1|3] [--first SECONDS] [--budget-ms MS] [--each 1]
//
// Prints the counts and the median, 99th percentile and slowest times; with
// --each, first a line per deal (second, outcome, milliseconds, states), so
// runs over parts of a range on several cores can be put together.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/DeckShuffle.h"
#include "model/TableModel.h"
#include "solver/Solver.h"

namespace {

struct Options {
    int deals = 10000;
    int draw = 3;
    long first = 1700000000;
    long long budgetMs = 2000;
    bool each = false;
};

Options read(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--deals")) options.deals = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--draw")) options.draw = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--first")) options.first = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--budget-ms")) options.budgetMs = std::atoll(argv[i + 1]);
        if (!std::strcmp(argv[i], "--each")) options.each = std::atoi(argv[i + 1]) != 0;
    }
    return options;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = read(argc, argv);
    solver::Limits limits;
    limits.time = std::chrono::milliseconds(options.budgetMs);
    limits.tableBytes = solver::kMaxTableBytes;
    int counts[3] = {};
    std::vector<double> times;
    long long states = 0;
    for (int deal = 0; deal < options.deals; ++deal) {
        const long second = options.first + deal;
        const deckshuffle::DeckOrder deck = deckshuffle::freshDeck(second);
        const tablemodel::TableModel start =
            tablemodel::TableModel::dealt(deckshuffle::cardOrderOf(deck.data(), cardids::kCardCount));
        const solver::Result result = solver::solve(start, options.draw, limits);
        ++counts[static_cast<int>(result.outcome)];
        times.push_back(result.milliseconds);
        states += result.states;
        if (options.each) {
            static const char* const kOutcomes[] = {"winnable", "unwinnable", "undecided"};
            std::printf("%ld %s %.3f %lld\n", second, kOutcomes[static_cast<int>(result.outcome)],
                        result.milliseconds, result.states);
        }
        if ((deal + 1) % 500 == 0) std::fprintf(stderr, "%d deals\n", deal + 1);
    }
    const double total = options.deals;
    std::printf("draw %d, %d deals from %ld, budget %lld ms\n", options.draw, options.deals, options.first,
                options.budgetMs);
    std::printf("winnable %d (%.2f%%), unwinnable %d, undecided %d\n", counts[0], 100.0 * counts[0] / total,
                counts[1], counts[2]);
    std::printf("median %.2f ms, 99th percentile %.1f ms, slowest %.1f ms, mean states %.0f\n",
                percentile(times, 0.5), percentile(times, 0.99), percentile(times, 1.0), states / total);
    return 0;
}
