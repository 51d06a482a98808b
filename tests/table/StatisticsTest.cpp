// The player's record through play: a game counted at its first move, a
// game left for a new deal or replayed, a win found on a restored won
// position, and the statistics dialog the trophy button opens, in both
// languages, opened once however often it is pressed.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"
#include "WinFixture.h"
#include "ui/UIStatistics.h"

namespace table_test {
namespace {

// Compares the whole stored record before and after moves, deals, wins and replays, then checks
// how the statistics dialog displays it. Tests put an earlier record straight into the key-value
// store, play through the harness, and read the result back through DataManager. The record has to
// be stored before the deal or launch whose effect is measured. The isOpen flag ties the steps
// together: it tells a game already counted from a deal nobody has touched.
tGameStats stats() { return DataManager::getInstance()->getGameStats(); }

// Writes a record into the store as an earlier session left it.
void storeStats(const tGameStats& s) {
    // All six keys are written, so a field the caller leaves out is stored with its default and
    // does not keep an older value.
    engine::KeyValueStore& kv = engine::KeyValueStore::getInstance();
    kv.setIntegerForKey("stats_played", s.played);
    kv.setIntegerForKey("stats_won", s.won);
    kv.setIntegerForKey("stats_streak", s.streak);
    kv.setIntegerForKey("stats_longest_streak", s.longestStreak);
    kv.setIntegerForKey("stats_fastest_win", s.fastestWin);
    kv.setBoolForKey("stats_game_open", s.isOpen);
}

// Spells the record out for the failure messages; gtest evaluates the streamed text only when a
// check fails.
std::string describe(const tGameStats& s) {
    return "played " + std::to_string(s.played) + " won " + std::to_string(s.won) + " streak " +
           std::to_string(s.streak) + " longest " + std::to_string(s.longestStreak) + " fastest " +
           std::to_string(s.fastestWin) + (s.isOpen ? " open" : " closed");
}

// The start panel's "new deal" (Bt_Kuang2) or "same deal" (Bt_Kuang1), as a player deals.
void dealFromStartPanel(GameHarness& game, const char* button) {
    // The deal buttons belong to the panel this tap opens, so they are looked up only after the
    // wait.
    game.tap(game.findByImage("ui_res/Bt_Replay.png"));
    game.wait(0.3f);
    game.tap(game.findByImage(button));
    // A failed ASSERT leaves only this helper; the test that called it carries on with its next
    // check.
    ASSERT_TRUE(game.waitForDeal());
    game.wait(0.3f);
}
constexpr const char* kNewDeal = "ui_res/Bt_Kuang2.png";
constexpr const char* kSameDeal = "ui_res/Bt_Kuang1.png";

TEST(Statistics, AGameCountsAtItsFirstMoveAndOneLeftAfterItBreaksTheStreak) {
    PlayTable play;
    const tGameStats earlier{.played = 5, .won = 3, .streak = 2, .longestStreak = 3, .fastestWin = 120};
    // Stored once the table fixture exists but before the deal, so equality after the deal shows
    // that dealing wrote nothing.
    storeStats(earlier);
    play.deal(inertTops());
    EXPECT_EQ(stats(), earlier) << "a deal alone is not a game played";

    // The action is a plain function pointer, so the lambdas cannot capture anything and get the
    // table as their argument.
    struct Step {
        const char* what;
        void (*act)(PlayTable&);
        tGameStats after;
    };
    // The steps run in order on one table, and each expected record builds on the one before. With
    // isOpen false the first new deal leaves streak 2 alone. After a move has set it, the same
    // deal again turns streak 2 into 0 and closes the game, while longestStreak stays 3.
    const Step steps[] = {
        {"a new deal before any move keeps the streak",
         [](PlayTable& p) { dealFromStartPanel(p.game, kNewDeal); }, earlier},
        {"the first move: one game more",
         [](PlayTable& p) { p.draw(); },
         {.played = 6, .won = 3, .streak = 2, .longestStreak = 3, .fastestWin = 120, .isOpen = true}},
        {"more moves, an undo and a recycle count nothing more",
         [](PlayTable& p) {
             p.draw();
             p.game.tap(p.game.findByImage("ui_res/Bt_CheXiao.png"));
             p.game.settle();
         },
         {.played = 6, .won = 3, .streak = 2, .longestStreak = 3, .fastestWin = 120, .isOpen = true}},
        {"the same deal again after a move: the streak breaks",
         [](PlayTable& p) { dealFromStartPanel(p.game, kSameDeal); },
         {.played = 6, .won = 3, .streak = 0, .longestStreak = 3, .fastestWin = 120}},
        {"the replay is a new game",
         [](PlayTable& p) { p.draw(); },
         {.played = 7, .won = 3, .streak = 0, .longestStreak = 3, .fastestWin = 120, .isOpen = true}},
        {"left for a new deal",
         [](PlayTable& p) { dealFromStartPanel(p.game, kNewDeal); },
         {.played = 7, .won = 3, .streak = 0, .longestStreak = 3, .fastestWin = 120}},
    };
    for (const Step& step : steps) {
        step.act(play);
        EXPECT_EQ(stats(), step.after) << step.what << ": " << describe(stats());
    }
}

TEST(Statistics, AWinCountsWhenTheTableFindsItAndOnlyOnce) {
    struct Case {
        const char* name;
        tGameStats before;
        int seconds;
        tGameStats after;
    };
    // In the first case the game is open and already counted, so played stays 4, the streak goes
    // from 1 to 2 and takes longestStreak with it, and 200 s beats 300. In the second nothing is
    // open, so the win counts the game too: played goes from 4 to 5, the streak from 0 to 1 under
    // a longest of 2, and 100 s stays the fastest.
    const Case cases[] = {
        {.name = "a game counted at its first move, a quicker win",
         .before =
             {.played = 4, .won = 1, .streak = 1, .longestStreak = 1, .fastestWin = 300, .isOpen = true},
         .seconds = 200,
         .after = {.played = 4, .won = 2, .streak = 2, .longestStreak = 2, .fastestWin = 200}},
        {.name = "a saved game from before the record, a slower win",
         .before = {.played = 4, .won = 2, .streak = 0, .longestStreak = 2, .fastestWin = 100},
         .seconds = 200,
         .after = {.played = 5, .won = 3, .streak = 1, .longestStreak = 2, .fastestWin = 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        // Must come before the launch, because the win is found and recorded during launchWon.
        storeStats(c.before);
        ASSERT_TRUE(launchWon(game, wonPosition(10), {.score = 100, .seconds = c.seconds, .moves = 40}));
        // Stored in the frame the win was found, long before the result dialog.
        EXPECT_EQ(stats(), c.after) << describe(stats());
        UIOver* dialog = waitForResultDialog(game);
        ASSERT_NE(dialog, nullptr);
        game.wait(0.7f);
        game.tap(dialogWidget(dialog, 802));  // play the same deal again
        ASSERT_TRUE(game.waitForDeal());
        game.wait(0.5f);
        // The win has already closed the game, so dealing again finds no open game to count as
        // lost.
        EXPECT_EQ(stats(), c.after) << "the replay of a won game breaks nothing: " << describe(stats());
        game.tap(GameHarness::centreOf(game.table()->getBeganVector().front()));
        game.settle();
        // The first move of the replay adds one game and opens it, and touches nothing else: the
        // first case goes from 4 played to 5, with 2 won and streak 2 as before.
        tGameStats replayed = c.after;
        ++replayed.played;
        replayed.isOpen = true;
        EXPECT_EQ(stats(), replayed) << "the replay is a new game: " << describe(stats());
    }
}

// Null when no child carries the tag or when the child is of another type.
UIStatistics* statisticsDialog(const GameHarness& game) {
    return dynamic_cast<UIStatistics*>(game.scene()->getChildByTag(UIStatistics::kDialogTag));
}

// Counts every child with the tag, since a lookup by tag returns a single node and would hide a
// second dialog.
int dialogsOpen(const GameHarness& game) {
    int count = 0;
    for (engine::Node* child : game.scene()->getChildren())
        count += child->getTag() == UIStatistics::kDialogTag;
    return count;
}

std::string textOf(UIStatistics* dialog, int tag) {
    engine::Node* node = engine::findByTag(dialog->getPanel(), tag);
    return node && node->hasText() ? node->text() : "<none>";
}

TEST(Statistics, TheTrophyButtonShowsTheRecordInTheDeviceLanguageOnce) {
    struct Case {
        engine::Language language;
        const char* title;
        const char* rowLabels[6];
        const char* bestHeading;
        const char* columns[3];
        const char* close;
    };
    const Case cases[] = {
        {engine::Language::English,
         "Statistics",
         {"Games played", "Games won", "Win rate", "Current streak", "Longest streak", "Fastest win"},
         "Best game",
         {"Score", "Time", "Moves"},
         "Close"},
        {engine::Language::Chinese,
         "统计",
         {"已玩局数", "获胜局数", "胜率", "当前连胜", "最长连胜", "最快获胜"},
         "最佳成绩",
         {"得分", "用时", "步数"},
         "关闭"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        GameHarness game({640, 1136}, c.language);
        storeStats({.played = 8, .won = 3, .streak = 1, .longestStreak = 2, .fastestWin = 95});
        DataManager::getInstance()->setBestResult(1200, 300, 88);
        game.launch();
        ASSERT_TRUE(game.waitForDeal());
        engine::Node* trophy = game.findByImage("ui_res/Bt_GameCenter.png");
        // Marks how many sounds were requested before the taps, so the first one after it belongs
        // to the button.
        const size_t soundMark = game.audio()->requests().size();
        // Two taps in a row and a third after a pause cover both a dialog just opened and one
        // already standing.
        game.tap(trophy);
        game.tap(trophy);
        game.wait(0.2f);
        game.tap(trophy);
        EXPECT_EQ(dialogsOpen(game), 1);
        EXPECT_EQ(soundsSince(game, soundMark).front(), "music/illegal.mp3") << "the button sound";
        UIStatistics* dialog = statisticsDialog(game);
        ASSERT_NE(dialog, nullptr);

        EXPECT_EQ(textOf(dialog, 401), c.title);
        // The rate is cut and not rounded: 3 of 8 is 37.5 and shows as 37%. The fastest win of 95
        // s shows as 01:35.
        const char* values[] = {"8", "3", "37%", "1", "2", "01:35"};
        // Row n pairs label tag 501 + n with value tag 601 + n, so row 2 compares 503 with the win
        // rate and 603 with "37%".
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(textOf(dialog, 501 + row), c.rowLabels[row]);
            EXPECT_EQ(textOf(dialog, 601 + row), values[row]) << c.rowLabels[row];
        }
        EXPECT_EQ(textOf(dialog, 701), c.bestHeading);
        // The 300 s of the stored best result appear as 05:00. The column labels start at tag 702
        // because 701 is the heading.
        const char* best[] = {"1200", "05:00", "88"};
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(textOf(dialog, 702 + column), c.columns[column]);
            EXPECT_EQ(textOf(dialog, 801 + column), best[column]);
        }
        EXPECT_EQ(textOf(dialog, 2001), c.close);

        // Closed by its button; opened again, closed by a tap outside the panel.
        game.tap(engine::findByTag(dialog->getPanel(), 2001));
        game.wait(0.3f);
        EXPECT_EQ(dialogsOpen(game), 0);
        game.tap(trophy);
        game.wait(0.2f);
        ASSERT_EQ(dialogsOpen(game), 1);
        // A point near the bottom edge of the 640x1136 window, outside the panel.
        game.tap({320, 20});
        game.wait(0.3f);
        EXPECT_EQ(dialogsOpen(game), 0);
    }
}

TEST(Statistics, NothingYetShowsDashesWhereNoWinGivesAValue) {
    GameHarness game;
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    game.tap(game.findByImage("ui_res/Bt_GameCenter.png"));
    UIStatistics* dialog = statisticsDialog(game);
    ASSERT_NE(dialog, nullptr);
    // Counts start at 0, and the rate is 0% even though there are no games to divide by. The
    // fastest win and the three best-game values show dashes, because a 0 there would read as a
    // real result.
    const std::pair<int, const char*> expected[] = {{601, "0"},  {602, "0"},  {603, "0%"},
                                                    {604, "0"},  {605, "0"},  {606, "--"},
                                                    {801, "--"}, {802, "--"}, {803, "--"}};
    for (const auto& [tag, text] : expected) EXPECT_EQ(textOf(dialog, tag), text) << tag;
}

}  // namespace
}  // namespace table_test
