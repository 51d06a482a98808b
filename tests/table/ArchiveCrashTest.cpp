// The saved game survives the process being killed at any instant. Every
// player action commits the table's snapshot with its undo step and counters,
// so a relaunch shows the table as it stood after the last finished action
// (or after the one in flight, when its commit was done), also when the game
// was itself restored and killed before or during its next actions, with no
// background in between.
//
// The runner replays a script exactly (a fixed virtual clock), so a run of the
// same script to its end on a copy of the same data folder tells which table
// each settled dump of the killed run showed and what the next one would be.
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
#include "model/CardIds.h"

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
        const hosttest::Started started =
            hosttest::start({"--headless", "--assets", KLONDIKE_ASSET_DIR, "--data-dir", dataDir, "--now",
                             "1767225600", "--script", "-"},
                            {}, hosttest::ErrorStream::Discarded);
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

// The launch's first lines: the deal (or the restore) settles, then the table is dumped.
const std::string kSettledStart = "wait 3\ndump -\n";

// Random actions, each followed by a settled dump: draws (often, so that the
// stock runs out and the waste is turned back), taps and drags on the columns
// and the waste, undos and hints; now and then a background and foreground.
std::string randomActions(std::mt19937& random, int actions) {
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    auto column = [&] { return kColumnX[random() % 7]; };
    std::string script;
    char line[160];
    for (int i = 0; i < actions; ++i) {
        const int choice = static_cast<int>(random() % 100);
        if (choice < 40) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", kStockX, kStockY);
        } else if (choice < 60) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", column(), uniform(450, kColumnY));
        } else if (choice < 70) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n",
                          kWasteX + 40 * static_cast<float>(random() % 3 - 1), kStockY);
        } else if (choice < 82) {
            std::snprintf(line, sizeof line, "drag %.1f %.1f %.1f %.1f\n", column(), uniform(450, kColumnY),
                          column(), uniform(550, kColumnY));
        } else if (choice < 95) {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", kUndoX, kUndoY);
        } else {
            std::snprintf(line, sizeof line, "tap %.1f %.1f\n", kHintX, kFooterY);
        }
        script += line;
        script += "wait 0.6\ndump -\n";
        if (random() % 8 == 0) script += "background\nforeground\n";
    }
    return script;
}

std::string makeDataDir() {
    char pattern[] = "/tmp/klondike-crash-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

// Removes its folder when it goes.
struct DataDir {
    DataDir() : path(makeDataDir()) {}
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    // A copy of everything the folder holds now, in a folder of its own.
    void copyTo(const DataDir& other) const {
        std::error_code ignored;
        std::filesystem::copy(
            path, other.path,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
            ignored);
    }
    std::string path;
};

// Runs the whole script and lets the runner end at its end: it exits without
// ending the engine, so nothing is saved on the way out, as when it is killed.
std::vector<std::string> runToEnd(const std::string& dataDir, const std::string& script) {
    Runner runner(dataDir);
    if (!runner.started()) return {};
    runner.write(script);
    runner.closeInput();
    if (!runner.finish(std::chrono::seconds(120))) return {};
    return runner.lines();
}

// Runs the script and kills the runner at a random instant: mostly a few
// milliseconds after one of its dumps, so in the middle of the next action
// (its tap, its flight, its landing), now and then early, around the launch.
std::vector<std::string> killedRun(const std::string& dataDir, const std::string& script, size_t dumps,
                                   std::mt19937& random) {
    Runner runner(dataDir);
    if (!runner.started()) return {};
    runner.write(script);  // stdin stays open: the runner waits for more when done
    if (random() % 6 == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 400000));
    } else {
        runner.waitForLines(1 + random() % dumps, std::chrono::seconds(60));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
    }
    runner.kill();
    return runner.lines();
}

std::vector<SeenTable> tablesOf(const std::vector<std::string>& lines) {
    std::vector<SeenTable> tables;
    for (const std::string& line : lines) {
        std::optional<SeenTable> table = parseDump(line);
        if (!table) break;
        tables.push_back(*table);
    }
    return tables;
}

// Empty when the relaunch shows the table after the last action the killed
// run finished (reference[seen - 1]) or after the one in flight
// (reference[seen]); before the first dump, the launch's own table.
std::string lastFinishedFault(const SeenTable& relaunched, const std::vector<SeenTable>& reference,
                              size_t seen) {
    if (std::string fault = legalityFault(relaunched); !fault.empty()) return "relaunched table: " + fault;
    const size_t last = seen == 0 ? 0 : seen - 1;
    for (size_t i = last; i <= seen && i < reference.size(); ++i) {
        if (samePosition(relaunched, reference[i])) return "";
    }
    return "the relaunch is not the table after the last finished action (" + std::to_string(seen) +
           " settled tables seen)";
}

// One trial: a first launch plays and is killed; the next launch restores,
// plays on and is killed; a third restores and undoes once. Each killed run
// is judged against the same script run to its end from the same folder.
std::string killTwiceAndRelaunch(unsigned seed) {
    std::mt19937 random(seed);
    constexpr int kActions = 24;
    const std::string first = kSettledStart + randomActions(random, kActions);
    const std::string second = kSettledStart + randomActions(random, kActions);
    const std::string context = " (seed " + std::to_string(seed) + ")";
    DataDir played, reference;
    if (played.path.empty() || reference.path.empty()) return "no temporary folder";

    const std::vector<SeenTable> firstReference = tablesOf(runToEnd(reference.path, first));
    if (firstReference.size() != kActions + 1) return "the first script did not run to its end" + context;
    const size_t firstSeen = tablesOf(killedRun(played.path, first, kActions + 1, random)).size();

    DataDir secondFolder;
    played.copyTo(secondFolder);
    const std::vector<SeenTable> secondReference = tablesOf(runToEnd(secondFolder.path, second));
    if (secondReference.size() != kActions + 1) return "the second script did not run to its end" + context;
    if (std::string fault = lastFinishedFault(secondReference[0], firstReference, firstSeen); !fault.empty())
        return "first kill: " + fault + context;
    const size_t secondSeen = tablesOf(killedRun(played.path, second, kActions + 1, random)).size();

    const int stepsKept = stepsAfterRestore(played.path);
    char undo[64];
    std::snprintf(undo, sizeof undo, "tap %.1f %.1f\nwait 1\ndump -\n", kUndoX, kUndoY);
    const std::vector<SeenTable> third = tablesOf(runToEnd(played.path, kSettledStart + undo));
    if (third.size() != 2)
        return "the third launch wrote " + std::to_string(third.size()) + " dumps" + context;
    if (std::string fault = lastFinishedFault(third[0], secondReference, secondSeen); !fault.empty())
        return "second kill, after a restore: " + fault + context;
    if (std::string fault = legalityFault(third[1]); !fault.empty()) return "after undo: " + fault + context;
    if (stepsKept > 0 && samePosition(third[0], third[1]))
        return "undo did nothing with steps kept" + context;
    return "";
}

TEST(ArchiveCrash, AKillAtAnyInstantLosesAtMostTheActionInFlightAlsoAfterARestore) {
    constexpr int kTrials = 64;
    std::atomic<int> next{0};
    std::mutex lock;
    std::vector<std::string> faults;
    // A few at a time: the rest of the suite runs beside it and has timing of its own.
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (int trial; (trial = next++) < kTrials;) {
                const std::string fault = killTwiceAndRelaunch(1000 + static_cast<unsigned>(trial));
                std::lock_guard<std::mutex> hold(lock);
                if (!fault.empty()) faults.push_back(fault);
            }
        });
    }
    for (std::thread& worker : pool) worker.join();
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

const std::string kDraw = "tap 582 920\nwait 0.4\n";
const std::string kUndo = "tap 576 45\nwait 0.6\n";

std::string repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// A game that never went to the background, restored and ended again before
// any action, comes back a second time with every action and its undo steps.
TEST(ArchiveKept, ARestoredGameEndedBeforeItsNextActionComesBackAgainWithItsUndoSteps) {
    DataDir folder;
    const std::vector<SeenTable> first =
        tablesOf(runToEnd(folder.path, kSettledStart + repeat(kDraw, 3) + "wait 0.5\ndump -\n"));
    ASSERT_EQ(first.size(), 2u);
    const SeenTable &dealt = first[0], &drawn = first[1];
    const std::vector<SeenTable> second = tablesOf(runToEnd(folder.path, kSettledStart));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(samePosition(second[0], drawn)) << "the first restore";

    const std::vector<SeenTable> third =
        tablesOf(runToEnd(folder.path, kSettledStart + repeat(kUndo, 3) + "dump -\n" + kUndo + "dump -\n"));
    ASSERT_EQ(third.size(), 3u);
    EXPECT_TRUE(samePosition(third[0], drawn)) << "the second restore";
    EXPECT_TRUE(samePosition(third[1], dealt)) << "three undos take back the three draws";
    EXPECT_TRUE(samePosition(third[2], dealt)) << "and nothing more";
    const auto store = readStore(folder.path, {"cur_move", "move_steps_id"});
    EXPECT_EQ(store.at("cur_move"), 3 + 3) << "three draws, then three undos (the fourth found no step)";
    EXPECT_EQ(store.at("move_steps_id"), 0);
}

}  // namespace
