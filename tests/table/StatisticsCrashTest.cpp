// The player's record survives the process being killed: the real headless
// runner plays, is killed with SIGKILL right after a scene dump, and runs
// again on the same data folder. A game is never counted twice as played,
// and a win found just before the kill is kept, once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "ChildProcess.h"
#include "WinFixture.h"

namespace table_test {
namespace {

// The stock's top card on the runner's default 640x1136 table.
constexpr const char* kDraw = "tap 582 920\nwait 0.5\n";

class DataFolder {
  public:
    DataFolder() {
        char pattern[] = "/tmp/klondike-stats-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Runs the script to its final "dump -", then kills the runner at once.
void runAndKill(const std::string& dataDir, const std::string& script) {
    hosttest::Interactive runner(
        {"--headless", "--assets", KLONDIKE_ASSET_DIR, "--data-dir", dataDir, "--script", "-"});
    runner.writeLine(script + "dump -");
    std::string dump;
    ASSERT_TRUE(runner.readLine(dump, 120)) << "no dump from the runner";
}  // the destructor kills it with SIGKILL

// Opens the runner's store in this process (the runner has gone), runs `use`, closes it.
template <typename Use>
void withStore(const std::string& dataDir, Use use) {
    engine::KeyValueStore& kv = engine::KeyValueStore::getInstance();
    ASSERT_TRUE(kv.open(dataDir + "/store.sqlite"));
    use(*DataManager::getInstance());
    kv.close();
}

tGameStats storedStats(const std::string& dataDir) {
    tGameStats stats;
    withStore(dataDir, [&](DataManager& data) { stats = data.getGameStats(); });
    return stats;
}

TEST(StatisticsCrash, AGameKilledAfterASaveIsCountedOnceWhenPlayedOn) {
    DataFolder folder;
    ASSERT_FALSE(folder.path.empty());
    // The first launch deals; one draw, then the app goes to the background and is killed.
    runAndKill(folder.path, std::string("wait 3\n") + kDraw + "background\nforeground\n");
    EXPECT_EQ(storedStats(folder.path), (tGameStats{.played = 1, .isOpen = true}));

    // The saved game comes back and is played on: still the same one game.
    runAndKill(folder.path, std::string("wait 2\n") + kDraw);
    int moves = 0;
    withStore(folder.path, [&](DataManager& data) { moves = data.getCurMoveTimes(); });
    EXPECT_EQ(moves, 2) << "the saved game was played on";
    EXPECT_EQ(storedStats(folder.path), (tGameStats{.played = 1, .isOpen = true}));
}

TEST(StatisticsCrash, AWinFoundJustBeforeAKillIsKeptOnce) {
    DataFolder folder;
    ASSERT_FALSE(folder.path.empty());
    withStore(folder.path, [](DataManager& data) {
        writeSavedGame(wonPosition(10), 300, 90);
        data.setCurPlayTime(200);
        engine::KeyValueStore::getInstance().setIntegerForKey("stats_played", 1);
        engine::KeyValueStore::getInstance().setBoolForKey("stats_game_open", true);
    });
    const tGameStats won{.played = 1, .won = 1, .streak = 1, .longestStreak = 1, .fastestWin = 200};
    // Killed while the cards still fly home, before the result dialog.
    runAndKill(folder.path, "frames 3\n");
    EXPECT_EQ(storedStats(folder.path), won);
    // The next launch has no won game to find again.
    runAndKill(folder.path, "frames 3\n");
    EXPECT_EQ(storedStats(folder.path), won);
}

}  // namespace
}  // namespace table_test
