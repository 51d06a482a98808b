// The rules of the player's record (tGameStats), event by event, and what a
// damaged store can and cannot make the dialog show.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/GameStats.h"

namespace {

// One event of a game's life: 'm' a move, 'w' a win after `seconds`, 'l' the game left for a deal.
struct Event {
    // `seconds` is read only for 'w', and its default lets the other events be written as just
    // {'m'} or {'l'}.
    char kind;
    int seconds = 0;
};

// Works on its own copy of `stats` and returns it, so a case's `before` stays as written. Events
// are applied in order, and a letter other than the three has no effect.
tGameStats play(tGameStats stats, const std::vector<Event>& events) {
    for (const Event& event : events) {
        if (event.kind == 'm') stats.countMove();
        if (event.kind == 'w') stats.countWin(event.seconds);
        if (event.kind == 'l') stats.countLeft();
    }
    return stats;
}

TEST(GameStats, RulesOverAGamesLife) {
    struct Case {
        const char* name;
        tGameStats before;
        std::vector<Event> events;
        tGameStats after;
    };
    // `isOpen` is left out and so has its default, which here means no game is under way. That is
    // why the first 'm' raises `played` from 5 to 6, while further moves find the game already
    // open and add nothing.
    const tGameStats onAStreak{.played = 5, .won = 3, .streak = 2, .longestStreak = 3, .fastestWin = 120};
    const Case cases[] = {
        {.name = "a deal left untouched changes nothing",
         .before = onAStreak,
         .events = {{'l'}, {'l'}},
         .after = onAStreak},
        {.name = "played at the first move, once however many follow",
         .before = onAStreak,
         .events = {{'m'}, {'m'}, {'m'}},
         .after =
             {.played = 6, .won = 3, .streak = 2, .longestStreak = 3, .fastestWin = 120, .isOpen = true}},
        {.name = "left after its first move: the streak breaks, the longest stays",
         .before = onAStreak,
         .events = {{'m'}, {'l'}},
         .after = {.played = 6, .won = 3, .streak = 0, .longestStreak = 3, .fastestWin = 120}},
        {.name = "a replay after a move is a new game",
         .before = {},
         .events = {{'m'}, {'l'}, {'m'}},
         .after = {.played = 2, .streak = 0, .isOpen = true}},
        {.name = "a win extends the streak and the longest, a quicker win is the fastest",
         .before = onAStreak,
         .events = {{'m'}, {'w', 90}, {'m'}, {'w', 200}},
         .after = {.played = 7, .won = 5, .streak = 4, .longestStreak = 4, .fastestWin = 90}},
        {.name = "leaving a won game does not break the streak",
         .before = onAStreak,
         .events = {{'m'}, {'w', 300}, {'l'}},
         .after = {.played = 6, .won = 4, .streak = 3, .longestStreak = 3, .fastestWin = 120}},
        {.name = "a win without a move of its own is also a game played",
         .before = {},
         .events = {{'w', 0}},
         .after = {.played = 1, .won = 1, .streak = 1, .longestStreak = 1, .fastestWin = 0}},
        {.name = "counts stop at the largest value instead of wrapping",
         .before = {.played = INT_MAX, .won = INT_MAX, .streak = INT_MAX, .longestStreak = INT_MAX},
         .events = {{'m'}, {'w', 10}},
         .after = {.played = INT_MAX,
                   .won = INT_MAX,
                   .streak = INT_MAX,
                   .longestStreak = INT_MAX,
                   .fastestWin = 10}},
    };
    // Tracing the two wins from the streak: the first move makes played 6, and the win at 90 s
    // gives won 4, streak 3 and fastest 90. The next move makes played 7, and the win at 200 s
    // gives won 5 and streak 4, which lifts the longest to 4; 90 stays the fastest. In the last
    // case the default `fastestWin` gives way to 10, so the default stands for no time yet and not
    // for a very quick win.
    for (const Case& c : cases) {
        const tGameStats got = play(c.before, c.events);
        // The fields are printed one by one so that a failure shows which of them went wrong.
        EXPECT_EQ(got, c.after) << c.name << ": played " << got.played << " won " << got.won << " streak "
                                << got.streak << " longest " << got.longestStreak << " fastest "
                                << got.fastestWin << " open " << got.isOpen;
    }
}

TEST(GameStats, ClampedToWhatGamesCanReachAndTheWinRateRoundsDown) {
    // `stored` is what a store might hold, `shown` is the same record after clamping, and
    // `winRate` is worked out from the clamped record.
    struct Case {
        const char* name;
        tGameStats stored;
        tGameStats shown;
        int winRate;
    };
    // The limits build on one another, so their order matters: wins are cut to the games played,
    // then the streaks to the wins already cut. With 3 played, 7 won and streaks of 9 and 8, wins
    // become 3 and both streaks follow to 3. A longest streak below the current one is raised to
    // it, as in 2 becoming 4.
    const Case cases[] = {
        {"nothing yet", {}, {}, 0},
        {"negative counts",
         {.played = -4, .won = -1, .streak = -2, .longestStreak = -3, .fastestWin = -9},
         {},
         0},
        {"more wins than games, streaks longer than the wins",
         {.played = 3, .won = 7, .streak = 9, .longestStreak = 8, .fastestWin = 50},
         {.played = 3, .won = 3, .streak = 3, .longestStreak = 3, .fastestWin = 50},
         100},
        {"a longest streak shorter than the current one",
         {.played = 10, .won = 6, .streak = 4, .longestStreak = 2, .fastestWin = 70},
         {.played = 10, .won = 6, .streak = 4, .longestStreak = 4, .fastestWin = 70},
         60},
        {"a fastest win before any win", {.played = 2, .fastestWin = 33}, {.played = 2}, 0},
        {"two of three",
         {.played = 3, .won = 2, .longestStreak = 1},
         {.played = 3, .won = 2, .longestStreak = 1},
         66},
        {"199 of 200 is not all",
         {.played = 200, .won = 199, .longestStreak = 1},
         {.played = 200, .won = 199, .longestStreak = 1},
         99},
        {"huge counts",
         {.played = INT_MAX, .won = INT_MAX - 1, .longestStreak = 1},
         {.played = INT_MAX, .won = INT_MAX - 1, .longestStreak = 1},
         99},
    };
    for (const Case& c : cases) {
        // `clamped` returns a corrected copy; the const `stored` record is not changed.
        const tGameStats shown = c.stored.clamped();
        EXPECT_EQ(shown, c.shown) << c.name;
        // The rate must come from the clamped record: 7 wins in 3 games would otherwise give more
        // than 100. Fractions are dropped, so 199 of 200 is 99.5 and reads 99, and 100 appears
        // only when every game was won. With nothing played the answer is 0, with no division by
        // zero. In the last case wins times 100 would not fit in a 32-bit int.
        EXPECT_EQ(shown.winRatePercent(), c.winRate) << c.name;
    }
}

}  // namespace
