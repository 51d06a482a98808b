// A won game survives the process being killed at any instant of the win
// sequence or while the result dialog is open, the share button pressed
// again and again. The real headless runner restores a won position (the
// table finds it won at once) and is killed with SIGKILL at a random moment.
// The store must then hold the old best result or the new one, never a mix;
// the share picture is absent or a whole JPEG; and the next launch is a clean
// start (or, killed before the launch took the saved game, that won game again).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "WinFixture.h"
#include "engine/storage/KeyValueStore.h"

namespace table_test {
namespace {

constexpr int kCardsHome = 11;  // eight cards left to fly home
constexpr Best kOldBest{500, 300, 80};
constexpr GameRecord kWonGame{.score = 300, .seconds = 200, .moves = 96};
constexpr Best kNewBest{300 + 8 * 15 + 70000 / 200, 200, 96};
constexpr int kKills = 12;
constexpr int kWorkers = 4;

// The dialog is open after at most about 4.5 s of the virtual clock; then the
// share button (at 450, 484 on the 640 x 1136 table) is pressed every 0.1 s.
std::string script() {
    std::string text = "wait 4.5\n";
    for (int i = 0; i < 15; ++i) text += "tap 450 484\nwait 0.1\n";
    return text + "wait 1\n";
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool isWholeJpeg(const std::string& bytes) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return bytes.size() > 4 && at(0) == 0xFF && at(1) == 0xD8 && at(bytes.size() - 2) == 0xFF &&
           at(bytes.size() - 1) == 0xD9;
}

std::string makeFolder() {
    char pattern[] = "/tmp/klondike-wincrash-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

// A won game saved in a fresh folder, with a best result to beat.
void prepare(const std::string& folder) {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.open(folder + "/store.sqlite");
    writeSavedGame(wonPosition(kCardsHome), kWonGame.score, kWonGame.moves);
    DataManager::getInstance()->setCurPlayTime(kWonGame.seconds);
    DataManager::getInstance()->setBestResult(kOldBest.score, kOldBest.seconds, kOldBest.moves);
    store.close();
}

Best readBest(const std::string& folder) {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.open(folder + "/store.sqlite");
    DataManager* data = DataManager::getInstance();
    const Best best{data->getBestScore(), data->getBestTime(), data->getBestMove()};
    store.close();
    return best;
}

// Runs the script, killed after `delay` (or to its end when the delay is longer); the real time it ran.
double runKilledAfter(const std::string& folder, std::chrono::milliseconds delay) {
    const auto began = std::chrono::steady_clock::now();
    const hosttest::Started child =
        hosttest::start({"--headless", "--assets", KLONDIKE_ASSET_DIR, "--data-dir", folder, "--script", "-"},
                        {}, hosttest::ErrorStream::Discarded);
    if (child.pid < 0) return -1;
    const std::string text = script();
    if (::write(child.input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE();
    close(child.input);
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - began >= delay) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(child.output);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// The next launch: the number of cards the first frame shows.
int cardsAtNextLaunch(const std::string& folder) {
    const hosttest::Finished run = hosttest::runKlondike(
        {"--headless", "--assets", KLONDIKE_ASSET_DIR, "--data-dir", folder, "--dump", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    int cards = 0;
    for (size_t at = run.out.find("\"card\":"); at != std::string::npos;
         at = run.out.find("\"card\":", at + 1))
        ++cards;
    return cards;
}

TEST(WinCrash, AKillLeavesTheOldOrTheNewBestAndAWholeSharePicture) {
    // One whole run tells how long the script takes on this machine.
    const std::string whole = makeFolder();
    prepare(whole);
    const double seconds = runKilledAfter(whole, std::chrono::minutes(5));
    ASSERT_GT(seconds, 0);
    EXPECT_EQ(readBest(whole), kNewBest) << "the win was stored";
    EXPECT_TRUE(isWholeJpeg(readFile(whole + "/share.jpg"))) << "the share button was reached";
    std::filesystem::remove_all(whole);

    struct Outcome {
        std::chrono::milliseconds delay{0};
        Best best;
        bool picture = false;
        bool wholePicture = false;
        int cardsNext = -1;
    };
    std::vector<Outcome> outcomes(kKills);
    std::mt19937 random(std::random_device{}());
    // Past the launch: the win sequence, the dialog and the shares fill the later
    // part of the run, and runs side by side take longer than the one alone.
    std::uniform_real_distribution<double> instant(0.3 * seconds, 1.6 * seconds);
    for (Outcome& outcome : outcomes)
        outcome.delay = std::chrono::milliseconds(static_cast<int>(instant(random) * 1000));
    // The store singleton is this process's: only the children run side by side.
    std::vector<std::string> folders(kKills);
    for (std::string& folder : folders) {
        folder = makeFolder();
        prepare(folder);
    }
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int run = w; run < kKills; run += kWorkers)
                runKilledAfter(folders[run], outcomes[run].delay);
        });
    }
    for (std::thread& worker : workers) worker.join();

    int newBests = 0, pictures = 0;
    for (int run = 0; run < kKills; ++run) {
        const Outcome& outcome = outcomes[run];
        const std::string& folder = folders[run];
        SCOPED_TRACE("killed after " + std::to_string(outcome.delay.count()) + " ms");
        const Best best = readBest(folder);
        EXPECT_TRUE(best == kOldBest || best == kNewBest)
            << "torn record " << best.score << "/" << best.seconds << "/" << best.moves;
        newBests += best == kNewBest;
        const std::string picture = folder + "/share.jpg";
        if (std::filesystem::exists(picture)) {
            EXPECT_TRUE(isWholeJpeg(readFile(picture))) << "a truncated share picture";
            ++pictures;
        }
        const int cards = cardsAtNextLaunch(folder);
        EXPECT_TRUE(cards == 0 || cards == 52) << cards << " cards at the next launch";
        if (best == kNewBest) {
            EXPECT_EQ(cards, 0) << "a game won and recorded is not restored";
        }
        std::filesystem::remove_all(folder);
    }
    std::printf("kills: %d, new best stored in %d, share picture in %d\n", kKills, newBests, pictures);
}

}  // namespace
}  // namespace table_test
