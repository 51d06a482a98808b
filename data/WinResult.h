// The result of a won game: its final score (the score of play plus a time
// bonus), time and moves, and the best result stored before it. The table
// decides it in the transaction that counts the win; the result dialog shows it.
#pragma once

#include <cstdint>

struct tBestResult {
    int score = 0;
    int seconds = 0;
    int moves = 0;
    bool operator==(const tBestResult&) const = default;
};

struct tWinResult {
    tBestResult game;        // this game, its score with the time bonus
    tBestResult bestBefore;  // "best_score", "best_time", "best_move" before this game

    static constexpr int kTimeBonus = 70000;  // bonus = kTimeBonus / playing seconds

    // A game's final score: the bonus only for a positive time, saturating.
    static int finalScore(int score, int seconds) {
        if (seconds <= 0) return score;
        const int64_t total = int64_t{score} + kTimeBonus / seconds;
        return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
    }

    // A new best only when strictly better.
    bool isNewBest() const { return bestBefore.score < game.score; }
};
