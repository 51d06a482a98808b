// When progress cannot be kept the table says so in the player's language,
// in a small notice that takes no touch, until the condition clears; the saved
// game the store holds is still shown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "DumpQueries.h"
#include "HostTestSupport.h"

namespace hosttest {
namespace {

const std::string kAssets = KLONDIKE_TEST_ASSETS;

// The text of the visible node whose text begins with `start` ("" when none).
std::string visibleTextStarting(const rapidjson::Value& node, const std::string& start) {
    if (!node["visible"].GetBool()) return "";
    if (node.HasMember("text") && std::string(node["text"].GetString()).rfind(start, 0) == 0)
        return node["text"].GetString();
    for (const auto& child : node["children"].GetArray()) {
        if (std::string found = visibleTextStarting(child, start); !found.empty()) return found;
    }
    return "";
}

bool touchesAnything(const rapidjson::Value& node, const std::string& start) {
    if (node.HasMember("text") && std::string(node["text"].GetString()).rfind(start, 0) == 0)
        return node["touch"].GetBool();
    for (const auto& child : node["children"].GetArray()) {
        if (touchesAnything(child, start)) return true;
    }
    return false;
}

std::string dumpLine(Interactive& klondike, const std::string& commands) {
    klondike.writeLine(commands);
    klondike.writeLine("dump -");
    std::string line;
    klondike.readLine(line);
    return line;
}

using SaveNoticeTest = ScratchTest;

// A store of another schema (a trigger refuses every update) holding a best score.
void plantForeignStore(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                           "INSERT INTO kv VALUES('is_first_game', 0);"
                           "CREATE TRIGGER frozen BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(SaveNoticeTest, AStoreNotOursIsSaidInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* shown;
    };
    for (const Case& c : {Case{"en", "Progress can't be saved: the saved data is not this game's"},
                          Case{"zh", "无法保存进度：存档不属于本游戏"}}) {
        SCOPED_TRACE(c.language);
        const std::string data = path(std::string("data-") + c.language);
        std::filesystem::create_directory(data);
        plantForeignStore(data + "/store.sqlite");
        const Finished run = runKlondike({"--headless", "--assets", kAssets, "--data-dir", data, "--lang",
                                          c.language, "--frames", "2", "--dump", "-"});
        ASSERT_EQ(run.status, 0) << run.err;
        rapidjson::Document dump;
        ASSERT_TRUE(parseJson(run.out, dump));
        const std::string start = std::string(c.language) == "en" ? "Progress can't" : "无法保存进度";
        EXPECT_EQ(visibleTextStarting(dump["scene"], start), c.shown);
        EXPECT_FALSE(touchesAnything(dump["scene"], start));
    }
}

// The store replaced by a folder while the game runs: the notice stays while
// it lasts and goes once the store can be made again.
TEST_F(SaveNoticeTest, ALostStoreIsSaidUntilItCanBeMadeAgain) {
    const std::string data = path("data");
    Interactive klondike(
        {"--headless", "--assets", kAssets, "--data-dir", data, "--lang", "en", "--script", "-"});
    rapidjson::Document dealt, lost, back;
    ASSERT_TRUE(parseJson(dumpLine(klondike, "wait 3"), dealt));
    EXPECT_EQ(visibleTextStarting(dealt["scene"], "Progress"), "") << "nothing to say while progress is kept";

    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(data + "/store.sqlite" + suffix);
    std::filesystem::create_directory(data + "/store.sqlite");
    ASSERT_TRUE(parseJson(dumpLine(klondike, "tap 582 920\nwait 1"), lost));
    EXPECT_EQ(visibleTextStarting(lost["scene"], "Progress"),
              "Progress can't be saved: the data folder is gone");

    std::filesystem::remove(data + "/store.sqlite");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the store is tried again once a second
    ASSERT_TRUE(parseJson(dumpLine(klondike, "wait 1"), back));
    EXPECT_EQ(visibleTextStarting(back["scene"], "Progress"), "");
    EXPECT_EQ(klondike.finish(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/store.sqlite"));
}

}  // namespace
}  // namespace hosttest
