// The player's record over every game, shown behind the toolbar's trophy
// button, and the rules that keep it. A game counts as played at its first
// move and as won when the table detects the win; a game given up for a new
// deal (or a replay of the same deal) after its first move ends the winning
// streak. A plain value: DataManager reads it from the store and writes it
// back inside the transaction of the action that changed it.
#pragma once

#include <algorithm>
#include <cstdint>

struct tGameStats {
    int played = 0;
    int won = 0;
    int streak = 0;         // wins in a row, up to the last game that ended
    int longestStreak = 0;  // the longest such run
    int fastestWin = 0;     // seconds of play of the quickest win; 0 before the first
    // The game on the table has been counted as played and has not ended yet.
    bool isOpen = false;

    bool operator==(const tGameStats&) const = default;

    // A move of the game on the table; the first one counts the game as played.
    void countMove() {
        if (isOpen) return;
        played = saturatedIncrement(played);
        isOpen = true;
    }

    // The table found the game won after `seconds` of play. A won position
    // reached without a move of its own (a restored snapshot of an older
    // game) is counted as played here, so there are never more wins than games.
    void countWin(int seconds) {
        if (!isOpen) played = saturatedIncrement(played);
        isOpen = false;
        won = saturatedIncrement(won);
        streak = saturatedIncrement(streak);
        longestStreak = std::max(longestStreak, streak);
        if (seconds > 0 && (fastestWin == 0 || seconds < fastestWin)) fastestWin = seconds;
    }

    // The game on the table is left for a new deal: one that was played and
    // not won breaks the streak; one never touched changes nothing.
    void countLeft() {
        if (!isOpen) return;
        isOpen = false;
        streak = 0;
    }

    // Whole percent of the games played that were won, rounded down (100 only
    // when every game was won); 0 before the first game.
    int winRatePercent() const { return played > 0 ? static_cast<int>(int64_t{won} * 100 / played) : 0; }

    // The record as a game can reach it, whatever the store held: nothing
    // negative, no more wins than games, no streak longer than the wins, the
    // longest streak at least the current one, no fastest win before a win.
    tGameStats clamped() const {
        tGameStats c = *this;
        c.played = std::max(c.played, 0);
        c.won = std::clamp(c.won, 0, c.played);
        c.streak = std::clamp(c.streak, 0, c.won);
        c.longestStreak = std::clamp(c.longestStreak, c.streak, c.won);
        c.fastestWin = c.won > 0 ? std::max(c.fastestWin, 0) : 0;
        return c;
    }

  private:
    static int saturatedIncrement(int value) { return value < INT32_MAX ? value + 1 : value; }
};
