// `klondike --solve`: decides the deal a fresh data folder gets at a clock
// second (the first launch's deal, the game's own shuffle) and prints one
// line; with --deals N, the deals of N consecutive seconds and a summary.
#pragma once

#include "host/Options.h"

namespace host {

// The budget of each deal: enough to decide nearly every one on one core.
constexpr int kSolveBudgetMs = 2000;

// Runs the command; returns the exit status.
int runSolve(const HostOptions& options);

}  // namespace host
