// The saved game survives the process being killed at any instant. The real
// headless runner plays a random game through a pipe, goes to the background
// and back several times (each background writes a snapshot; the later ones
// while the earlier snapshot is still marked valid), and is killed with
// SIGKILL at a random moment, or a moment or two after a save began. A second
// run on the same data folder must show either the last saved game, whole and
// legal, or a clean start, never a mixture, and undo must work from there.
//
// The scene dumps written just before each background are the positions the
// snapshots hold; the dump after it tells that the save has committed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "cards/CardIds.h"

namespace {

// --- the table as a scene dump shows it -------------------------------------------

struct SeenCard {
    int id = -1;
    int slot = -1;
    bool showing = false;
    bool touch = false;
    float x = 0, y = 0;
};

struct SeenTable {
    std::vector<SeenCard> cards;

    std::vector<SeenCard> pile(int slot) const {
        std::vector<SeenCard> found;
        for (const SeenCard& seen : cards) {
            if (seen.slot == slot) found.push_back(seen);
        }
        // Stock: the top card lies highest; columns: the bottom card lies highest.
        std::stable_sort(found.begin(), found.end(),
                         [](const SeenCard& a, const SeenCard& b) { return a.y > b.y; });
        return found;
    }
};

void collectCards(const rapidjson::Value& node, SeenTable& table) {
    if (!node.IsObject()) return;
    if (node.HasMember("card") && node["card"].IsInt()) {
        SeenCard seen;
        seen.id = node["card"].GetInt();
        seen.slot = node.HasMember("slot") ? node["slot"].GetInt() : -1;
        seen.showing = node.HasMember("showing") && node["showing"].GetBool();
        seen.touch = node.HasMember("touch") && node["touch"].GetBool();
        if (node.HasMember("pos") && node["pos"].IsArray() && node["pos"].Size() == 2) {
            seen.x = node["pos"][0].GetFloat();
            seen.y = node["pos"][1].GetFloat();
        }
        table.cards.push_back(seen);
        return;
    }
    if (node.HasMember("children") && node["children"].IsArray()) {
        for (const rapidjson::Value& child : node["children"].GetArray()) collectCards(child, table);
    }
}

std::optional<SeenTable> parseDump(const std::string& line) {
    rapidjson::Document document;
    document.Parse(line.c_str(), line.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("scene")) return std::nullopt;
    SeenTable table;
    collectCards(document["scene"], table);
    return table;
}

using cardids::isRed;
using cardids::rankOf;
using cardids::suitOf;

// Empty when the table is a clean start or a whole, legal game.
std::string legalityFault(const SeenTable& table) {
    if (table.cards.empty()) return "";
    std::set<int> ids;
    for (const SeenCard& seen : table.cards) {
        if (seen.id < 0 || seen.id > 51) return "card id " + std::to_string(seen.id);
        if (seen.slot < 0 || seen.slot > 12) return "card in slot " + std::to_string(seen.slot);
        ids.insert(seen.id);
    }
    if (table.cards.size() != 52 || ids.size() != 52) {
        return std::to_string(table.cards.size()) + " cards, " + std::to_string(ids.size()) + " distinct";
    }
    for (const SeenCard& seen : table.pile(0)) {
        if (seen.showing) return "a stock card lies face up";
    }
    for (const SeenCard& seen : table.pile(1)) {
        if (!seen.showing) return "a waste card lies face down";
    }
    for (int slot = 2; slot <= 5; ++slot) {
        std::set<int> ranks;
        const std::vector<SeenCard> foundation = table.pile(slot);
        for (const SeenCard& seen : foundation) {
            if (!seen.showing || suitOf(seen.id) != suitOf(foundation[0].id))
                return "foundation of mixed suits";
            ranks.insert(rankOf(seen.id));
        }
        if (!ranks.empty() && (*ranks.begin() != 1 || *ranks.rbegin() != static_cast<int>(ranks.size()))) {
            return "foundation " + std::to_string(slot) + " is not ace upwards";
        }
    }
    for (int slot = 6; slot <= 12; ++slot) {
        const std::vector<SeenCard> column = table.pile(slot);
        for (size_t i = 1; i < column.size(); ++i) {
            const SeenCard &below = column[i - 1], &above = column[i];
            if (!below.showing && !above.showing) continue;
            if (below.showing && !above.showing) return "face-down card on a face-up one";
            if (!below.showing) continue;
            if (rankOf(below.id) != rankOf(above.id) + 1 || isRed(below.id) == isRed(above.id)) {
                return "column " + std::to_string(slot) + " breaks the run at card " +
                       std::to_string(above.id);
            }
        }
    }
    return "";
}

// Same cards in the same piles and faces: stock and columns in their order,
// foundations and the waste as sets, the same playable waste card.
bool samePosition(const SeenTable& a, const SeenTable& b) {
    if (a.cards.size() != b.cards.size()) return false;
    for (int slot = 0; slot <= 12; ++slot) {
        std::vector<SeenCard> pa = a.pile(slot), pb = b.pile(slot);
        if (pa.size() != pb.size()) return false;
        const bool ordered = slot == 0 || slot >= 6;
        auto key = [](const SeenCard& seen) { return std::make_pair(seen.id, seen.showing); };
        std::vector<std::pair<int, bool>> ka, kb;
        for (const SeenCard& seen : pa) ka.push_back(key(seen));
        for (const SeenCard& seen : pb) kb.push_back(key(seen));
        if (!ordered) {
            std::sort(ka.begin(), ka.end());
            std::sort(kb.begin(), kb.end());
        }
        if (ka != kb) return false;
    }
    auto wasteTop = [](const SeenTable& table) {
        for (const SeenCard& seen : table.pile(1)) {
            if (seen.touch) return seen.id;
        }
        return -1;
    };
    return wasteTop(a) == wasteTop(b);
}

// --- the runner as a child process --------------------------------------------------

class Runner {
  public:
    explicit Runner(const std::string& dataDir) {
        const hosttest::Started started = hosttest::start(
            {"--headless", "--assets", KLONDIKE_ASSET_DIR, "--data-dir", dataDir, "--script", "-"}, {},
            hosttest::ErrorStream::Discarded);
        _pid = started.pid;
        _input = started.input;
        _output = started.output;
        if (_pid < 0) return;
        _reader = std::thread([this] { readAll(); });
    }

    ~Runner() {
        if (_pid > 0 && !_reaped) kill();
        closeInput();
        if (_reader.joinable()) _reader.join();
        if (_output >= 0) close(_output);
    }

    bool started() const { return _pid > 0; }

    void write(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(_input, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    void closeInput() {
        if (_input >= 0) close(_input);
        _input = -1;
    }
    void kill() {
        ::kill(_pid, SIGKILL);
        reap();
    }
    // Waits for the process to end by itself; false after the time limit (then it is killed).
    bool finish(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _reaped = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill();
        return false;
    }
    // Blocks until at least `count` whole lines have arrived or the output ended.
    bool waitForLines(size_t count, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> hold(_lock);
        return _arrived.wait_for(hold, limit, [&] { return _lines.size() >= count || _ended; }) &&
               _lines.size() >= count;
    }
    // Every whole line, once the output has ended.
    std::vector<std::string> lines() {
        if (_reader.joinable()) _reader.join();
        return _lines;
    }

  private:
    void reap() {
        int status = 0;
        waitpid(_pid, &status, 0);
        _reaped = true;
    }

    void readAll() {
        std::string pending;
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(_output, buffer, sizeof buffer);
            if (n <= 0) break;
            pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                std::lock_guard<std::mutex> hold(_lock);
                _lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
                _arrived.notify_all();
            }
        }
        std::lock_guard<std::mutex> hold(_lock);
        _ended = true;  // a line cut off by the kill is not a line
        _arrived.notify_all();
    }

    pid_t _pid = -1;
    bool _reaped = false;
    int _input = -1, _output = -1;
    std::thread _reader;
    std::mutex _lock;
    std::condition_variable _arrived;
    std::vector<std::string> _lines;
    bool _ended = false;
};

// --- the store, read after the runner has gone -------------------------------------

std::map<std::string, int> readStore(const std::string& dataDir, const std::vector<std::string>& keys) {
    std::map<std::string, int> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir + "/store.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        for (const std::string& key : keys) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &statement, nullptr) !=
                SQLITE_OK)
                continue;
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) values[key] = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return values;
}

// A game just dealt: 24 in the stock, column c holding c + 1 cards with only the top face up.
bool isFreshDeal(const SeenTable& table) {
    if (table.cards.size() != 52 || table.pile(0).size() != 24) return false;
    for (int slot = 1; slot <= 5; ++slot) {
        if (!table.pile(slot).empty()) return false;
    }
    for (int c = 0; c < 7; ++c) {
        const std::vector<SeenCard> column = table.pile(6 + c);
        if (static_cast<int>(column.size()) != c + 1) return false;
        for (size_t i = 0; i < column.size(); ++i) {
            if (column[i].showing != (i + 1 == column.size())) return false;
        }
    }
    return true;
}

// The undo steps the relaunch will keep for the restored game.
int stepsAfterRestore(const std::string& dataDir) {
    const auto store = readStore(dataDir, {"is_archieve_sucess", "move_steps_id", "archieve_steps_id"});
    auto value = [&](const char* key, int fallback) {
        const auto found = store.find(key);
        return found == store.end() ? fallback : found->second;
    };
    if (!value("is_archieve_sucess", 0)) return 0;
    const int saved = value("archieve_steps_id", -1), current = value("move_steps_id", 0);
    if (saved == -2) return 0;
    return saved < 0 ? current : std::min(saved, current);
}

// --- the played game ------------------------------------------------------------------

// Places of the 640x1136 table (the runner's default frame), in design points.
constexpr float kStockX = 582, kStockY = 920, kWasteX = 451, kColumnY = 784;
constexpr float kColumnX[] = {58, 145.17f, 232.34f, 319.51f, 406.68f, 493.85f, 581.02f};
constexpr float kUndoX = 576, kUndoY = 45, kHintX = 448, kFooterY = 45;

struct Script {
    std::string text;
    int saves = 0;
};

// A random game: draws, taps and drags on the columns and the waste, undos
// and hints, with a background and foreground every `saveEvery` actions
// (0: never). Before each background the table settles and is dumped; after
// it, one more dump.
Script randomGame(std::mt19937& random, int actions, int saveEvery = 5) {
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    auto column = [&] { return kColumnX[random() % 7]; };
    Script script;
    char line[160];
    script.text = "wait 3\n";  // the first launch deals
    if (actions == 0) return script;
    for (int i = 0; i < actions; ++i) {
        const int choice = static_cast<int>(random() % 100);
        if (choice < 30) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", kStockX, kStockY);
        } else if (choice < 55) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", column(), uniform(450, kColumnY));
        } else if (choice < 65) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n",
                          kWasteX + 40 * static_cast<float>(random() % 3 - 1), kStockY);
        } else if (choice < 78) {
            std::snprintf(line, sizeof line, "drag %.1f %.1f %.1f %.1f\n", column(), uniform(450, kColumnY),
                          column(), uniform(550, kColumnY));
        } else if (choice < 93) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", kUndoX, kUndoY);
        } else {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", kHintX, kFooterY);
        }
        script.text += line;
        script.text += "wait 0.3\n";
        if (saveEvery > 0 && i % saveEvery == saveEvery - 1) {
            script.text += "wait 0.6\ndump -\nbackground\ndump -\nforeground\n";
            ++script.saves;
        }
    }
    return script;
}

struct TrialResult {
    std::string fault;  // empty when the trial passed
    bool restored = false;
    bool killedBeforeCommit = false;  // the restored game was the snapshot before the one in progress
};

std::string makeDataDir() {
    char pattern[] = "/tmp/klondike-crash-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

// What the next launch must show, given the lines the killed run wrote:
// pre-save dumps at even places, a post-save dump after each committed save.
struct Expected {
    std::optional<SeenTable> committed;   // the last save known to have committed (none: a clean start)
    std::optional<SeenTable> inProgress;  // a save begun whose end was not seen
};

Expected expectedAfter(const std::vector<std::string>& lines) {
    Expected expected;
    const size_t pre = (lines.size() + 1) / 2, post = lines.size() / 2;
    auto dumpBefore = [&](size_t save) { return parseDump(lines[2 * (save - 1)]); };
    if (post >= 1) expected.committed = dumpBefore(post);
    if (pre > post) expected.inProgress = dumpBefore(pre);
    return expected;
}

TrialResult runTrial(unsigned seed, bool aimAtASave) {
    TrialResult result;
    std::mt19937 random(seed);
    const std::string dataDir = makeDataDir();
    if (dataDir.empty()) return {"no temporary folder"};
    const Script script = randomGame(random, 30);
    std::vector<std::string> played;
    {
        Runner runner(dataDir);
        if (!runner.started()) return {"the runner did not start"};
        runner.write(script.text);  // stdin stays open: the runner waits for more when done
        if (aimAtASave) {
            // Just after a pre-save dump the runner writes that snapshot (a quarter of a
            // millisecond), so the kill comes within half a millisecond of the dump.
            const size_t save = 1 + random() % static_cast<unsigned>(script.saves);
            runner.waitForLines(2 * save - 1, std::chrono::seconds(30));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 1400000));
        }
        runner.kill();
        played = runner.lines();
    }
    const Expected expected = expectedAfter(played);
    const int stepsKept = stepsAfterRestore(dataDir);
    // Killed before the first launch noted itself: the next launch is a first launch again and deals.
    const auto firstGame = readStore(dataDir, {"is_first_game"});
    const bool dealsAgain = firstGame.count("is_first_game") == 0 || firstGame.at("is_first_game") != 0;

    std::vector<std::string> checked;
    {
        Runner relaunch(dataDir);
        if (!relaunch.started()) return {"the second run did not start"};
        char undo[64];
        std::snprintf(undo, sizeof undo, "tap %.1f %.1f\n", kUndoX, kUndoY);
        // The wait lets a first launch's deal land before the table is read.
        relaunch.write(std::string("wait 3\ndump -\n") + undo + "wait 1\ndump -\n");
        relaunch.closeInput();
        if (!relaunch.finish(std::chrono::seconds(30))) return {"the second run did not end"};
        checked = relaunch.lines();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);

    if (checked.size() != 2) return {"the second run wrote " + std::to_string(checked.size()) + " dumps"};
    const std::optional<SeenTable> restored = parseDump(checked[0]), undone = parseDump(checked[1]);
    if (!restored || !undone) return {"unreadable dump"};
    const std::string context =
        " (seed " + std::to_string(seed) + ", " + std::to_string(played.size()) + " lines)";
    if (std::string fault = legalityFault(*restored); !fault.empty())
        return {"restored table: " + fault + context};
    if (std::string fault = legalityFault(*undone); !fault.empty()) return {"after undo: " + fault + context};

    result.restored = !restored->cards.empty();
    const bool cleanStart = !result.restored || (dealsAgain && isFreshDeal(*restored));
    const bool isCommitted = expected.committed ? samePosition(*restored, *expected.committed) : cleanStart;
    const bool isInProgress = expected.inProgress && samePosition(*restored, *expected.inProgress);
    if (!isCommitted && !isInProgress) {
        return {(result.restored ? "the restored table is none of the saved games"
                                 : "a committed snapshot was not restored") +
                context};
    }
    result.killedBeforeCommit = expected.inProgress && !isInProgress;
    if (!expected.committed && cleanStart && !isInProgress) {
        result.restored = false;
        return result;
    }
    if (stepsKept > 0 && samePosition(*restored, *undone))
        return {"undo did nothing with steps kept" + context};
    return result;
}

TEST(ArchiveCrash, AKilledRunComesBackAsTheLastSavedGameOrACleanStart) {
    constexpr int kTrials = 240;
    std::atomic<int> next{0};
    std::mutex lock;
    std::vector<std::string> faults;
    int restored = 0, clean = 0, olderSnapshot = 0;
    // A few at a time: the rest of the suite runs beside it and has timing of its own.
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (int trial; (trial = next++) < kTrials;) {
                // Every other trial is killed a few milliseconds into a save.
                const TrialResult result = runTrial(1000 + static_cast<unsigned>(trial), trial % 2 == 1);
                std::lock_guard<std::mutex> hold(lock);
                if (!result.fault.empty()) faults.push_back(result.fault);
                (result.restored ? restored : clean)++;
                olderSnapshot += result.killedBeforeCommit;
            }
        });
    }
    for (std::thread& worker : pool) worker.join();
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    std::printf(
        "%d trials: %d restored (%d of them the snapshot before the one being written), %d clean starts\n",
        kTrials, restored, olderSnapshot, clean);
    // How many kills land after a first save depends on how fast the machine runs the script
    // (about two thirds here, under half on a loaded machine): this only guards that restores
    // are really exercised.
    EXPECT_GT(restored, kTrials / 4) << "many kills should come after a first save";
}

}  // namespace

namespace {

// Runs the whole script and lets the runner end at its end: it exits without
// ending the engine, so nothing is saved on the way out, as when it is killed.
std::vector<std::string> runToEnd(const std::string& dataDir, const std::string& script) {
    Runner runner(dataDir);
    if (!runner.started()) return {};
    runner.write(script);
    runner.closeInput();
    if (!runner.finish(std::chrono::seconds(60))) return {};
    return runner.lines();
}

std::string repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

const std::string kDraw = "tap 582 920\nwait 0.4\n";
const std::string kUndo = "tap 576 45\nwait 0.6\n";

class ArchiveWentOn : public ::testing::Test {
  protected:
    void SetUp() override { dataDir = makeDataDir(); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    int stored(const char* key) { return readStore(dataDir, {key})[key]; }
    std::string dataDir;
};

TEST_F(ArchiveWentOn, TheSnapshotComesBackWithItsOwnCountersAndUndoSteps) {
    const std::vector<std::string> first =
        runToEnd(dataDir, "wait 3\ndump -\n" + repeat(kDraw, 3) +
                              "wait 0.5\ndump -\nbackground\nforeground\n" + repeat(kDraw, 2));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(stored("move_steps_id"), 5) << "the game went on after its snapshot";
    const std::optional<SeenTable> dealt = parseDump(first[0]), saved = parseDump(first[1]);
    ASSERT_TRUE(dealt && saved);

    const std::vector<std::string> second =
        runToEnd(dataDir, "wait 1\ndump -\n" + repeat(kUndo, 3) + "dump -\n" + kUndo + "dump -\n");
    ASSERT_EQ(second.size(), 3u);
    const std::optional<SeenTable> restored = parseDump(second[0]), undone = parseDump(second[1]),
                                   oneMore = parseDump(second[2]);
    ASSERT_TRUE(restored && undone && oneMore);
    EXPECT_TRUE(samePosition(*restored, *saved));
    EXPECT_TRUE(samePosition(*undone, *dealt)) << "three undos take back the three draws of the snapshot";
    EXPECT_TRUE(samePosition(*oneMore, *dealt)) << "and nothing more";
    EXPECT_EQ(stored("cur_move"), 3 + 3)
        << "the snapshot's three draws, then three undos (the fourth found no step)";
    EXPECT_EQ(stored("move_steps_id"), 0);
}

TEST_F(ArchiveWentOn, UndoBelowTheSnapshotLeavesItWithoutUndoHistory) {
    const std::vector<std::string> first =
        runToEnd(dataDir, "wait 3\n" + repeat(kDraw, 3) + "wait 0.5\ndump -\nbackground\nforeground\n" +
                              repeat(kUndo, 2) + kDraw);
    ASSERT_EQ(first.size(), 1u);
    const std::optional<SeenTable> saved = parseDump(first[0]);
    ASSERT_TRUE(saved);

    const std::vector<std::string> second = runToEnd(dataDir, "wait 1\ndump -\n" + kUndo + "dump -\n");
    ASSERT_EQ(second.size(), 2u);
    const std::optional<SeenTable> restored = parseDump(second[0]), undone = parseDump(second[1]);
    ASSERT_TRUE(restored && undone);
    EXPECT_TRUE(samePosition(*restored, *saved));
    // The steps of the snapshot were overwritten after it: undo must not take back moves it never saw.
    EXPECT_TRUE(samePosition(*undone, *saved));
    EXPECT_EQ(legalityFault(*undone), "");
}

}  // namespace

namespace {

// Each player action commits its counters and undo step in one transaction.
// A game saved once and then played on (no save in between) is killed at a
// random instant: the relaunch must be a clean start or the snapshot with
// counters and an undo log that belong to it. Every kept step takes back one
// action, and an uncut log leads back to the dealt game with score 0.
struct PlayedOnResult {
    std::string fault;
    int stepsUndone = 0;
};

PlayedOnResult killWhilePlayingOn(unsigned seed) {
    std::mt19937 random(seed);
    const std::string dataDir = makeDataDir();
    if (dataDir.empty()) return {"no temporary folder"};
    Script script = randomGame(random, 4 + static_cast<int>(random() % 8), 0);
    script.text += "wait 0.6\ndump -\nbackground\ndump -\nforeground\n";
    const std::string playedOn = randomGame(random, 40, 0).text;
    script.text += playedOn.substr(playedOn.find('\n') + 1);  // without its deal's wait
    std::vector<std::string> played;
    {
        Runner runner(dataDir);
        if (!runner.started()) return {"the runner did not start"};
        runner.write(script.text);
        // Mostly killed while playing on after the save; now and then before it ended.
        if (random() % 4 != 0) runner.waitForLines(2, std::chrono::seconds(30));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2500000));
        runner.kill();
        played = runner.lines();
    }
    const Expected expected = expectedAfter(played);
    const auto saved = readStore(dataDir, {"archieve_steps_id", "archieve_move"});
    const int stepsKept = stepsAfterRestore(dataDir);
    const bool uncut = saved.count("archieve_steps_id") && saved.at("archieve_steps_id") == stepsKept;

    std::string relaunchScript = "wait 3\ndump -\n";
    for (int i = 0; i < stepsKept; ++i) relaunchScript += "tap 576 45\nwait 0.6\ndump -\n";
    std::vector<std::string> checked;
    {
        Runner relaunch(dataDir);
        if (!relaunch.started()) return {"the second run did not start"};
        relaunch.write(relaunchScript);
        relaunch.closeInput();
        if (!relaunch.finish(std::chrono::seconds(60))) return {"the second run did not end"};
        checked = relaunch.lines();
    }
    const auto after = readStore(dataDir, {"cur_score", "cur_move", "move_steps_id"});
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);

    const std::string context =
        " (seed " + std::to_string(seed) + ", " + std::to_string(stepsKept) + " steps kept)";
    if (checked.size() != static_cast<size_t>(stepsKept) + 1)
        return {"the second run's dumps are missing" + context};
    std::vector<SeenTable> tables;
    for (const std::string& line : checked) {
        std::optional<SeenTable> table = parseDump(line);
        if (!table) return {"unreadable dump" + context};
        if (std::string fault = legalityFault(*table); !fault.empty()) return {fault + context};
        tables.push_back(*table);
    }
    if (expected.committed) {
        if (!samePosition(tables[0], *expected.committed))
            return {"the snapshot did not come back" + context};
    } else if (!expected.inProgress || !samePosition(tables[0], *expected.inProgress)) {
        if (!tables[0].cards.empty() && !isFreshDeal(tables[0]))
            return {"neither the snapshot nor a clean start" + context};
        return {};
    }
    for (size_t i = 1; i < tables.size(); ++i) {
        if (samePosition(tables[i], tables[i - 1]))
            return {"undo " + std::to_string(i) + " did nothing" + context};
    }
    auto value = [](const std::map<std::string, int>& store, const char* key) {
        const auto found = store.find(key);
        return found == store.end() ? 0 : found->second;
    };
    if (value(after, "move_steps_id") != 0) return {"steps left after undoing every kept one" + context};
    if (uncut) {
        if (!isFreshDeal(tables.back())) return {"the undo log does not lead back to the deal" + context};
        if (value(after, "cur_score") != 0)
            return {"score " + std::to_string(value(after, "cur_score")) + " at the deal" + context};
        if (value(after, "cur_move") != value(saved, "archieve_move") + stepsKept)
            return {"the moves are not the snapshot's and its undos" + context};
    }
    return {"", stepsKept};
}

TEST(ActionCrash, AKillWhilePlayingOnLeavesTheSnapshotWithItsOwnCountersAndUndoLog) {
    constexpr int kTrials = 48;
    std::atomic<int> next{0};
    std::mutex lock;
    std::vector<std::string> faults;
    int undone = 0;
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (int trial; (trial = next++) < kTrials;) {
                const PlayedOnResult result = killWhilePlayingOn(5000 + static_cast<unsigned>(trial));
                std::lock_guard<std::mutex> hold(lock);
                if (!result.fault.empty()) faults.push_back(result.fault);
                undone += result.stepsUndone;
            }
        });
    }
    for (std::thread& worker : pool) worker.join();
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    EXPECT_GT(undone, kTrials / 2) << "the relaunches should take back saved steps";
}

}  // namespace
