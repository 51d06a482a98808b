// The table loader must survive any content: random byte changes,
// truncations and spliced-in JSON fragments of real tables, fed to all three
// table kinds, with a fixed seed so a failure replays.
#include <random>
#include <string>
#include <vector>

#include "JsonFixture.h"
#include "engine/io/FileUtils.h"

namespace data_test {
namespace {

using JsonFuzzTest = JsonTest;

const char* const kExteriorTable = R"([
    {"id": 101, "type": 1, "resources": "Bg_1.jpg"},
    {"id": 102, "type": 1, "resources": "Bg_2.jpg"},
    {"id": 201, "type": 2, "resources": "Sp_PaiBei1"},
    {"id": 202, "type": 2, "resources": "Sp_PaiBei2"},
    {"id": 301, "type": 3, "resources": "poker_face/"}
])";

const char* const kTextTable = R"([
    {"id": 101, "text": "Settings"},
    {"id": 102, "text": "Sound"},
    {"id": 201, "text": "Draw 3"},
    {"id": 1201, "text": "分数"},
    {"id": 1202, "text": null},
    {"id": 1203, "text": 12}
])";

// Pieces that steer mutations towards the loader's interesting cases.
const char* const kFragments[] = {
    "null", "\"null\"",    "4294967296",  "-2147483649", "1e400",    "-0.5",          "[]",
    "{}",   "[[",          "{\"id\":",    "\"id\"",      "\"text\"", "\"resources\"", "\"type\"",
    "true", "\"\\u0000\"", "\"\\ud800\"", ",",           ":",        "\xff",
};

std::string mutate(const std::string& source, std::mt19937& random) {
    std::string text = source;
    const int edits = std::uniform_int_distribution<int>(1, 4)(random);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        std::uniform_int_distribution<size_t> position(0, text.size() - 1);
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                text.resize(position(random));
                break;  // truncation
            case 1:
                text[position(random)] = static_cast<char>(random() & 0xff);
                break;
            case 2:
                text.erase(position(random), std::uniform_int_distribution<size_t>(1, 12)(random));
                break;
            case 3: {
                const size_t pick =
                    std::uniform_int_distribution<size_t>(0, std::size(kFragments) - 1)(random);
                text.insert(position(random), kFragments[pick]);
                break;
            }
            default: {  // duplicate a slice somewhere else
                const size_t from = position(random);
                const std::string slice = text.substr(from, 20);
                text.insert(position(random), slice);
                break;
            }
        }
    }
    return text;
}

TEST_F(JsonFuzzTest, RandomAndTruncatedTablesNeverBreakTheLoader) {
    std::vector<std::string> corpus = {kExteriorTable, kTextTable};
    // The shipped tables too, when the assets have been built.
    for (const char* name :
         {"/English_Json/Exterior.json", "/Chinese_Json/Text.json", "/English_Json/Help.json"}) {
        if (auto contents = engine::FileUtils::getContents(std::string(KLONDIKE_ASSET_DIR) + name)) {
            corpus.push_back(*contents);
        }
    }
    engine::setLogSink([](const std::string&) {});  // thousands of ID messages are expected

    std::mt19937 random(20261223);
    const JsonManager::Table tables[] = {JsonManager::Table::Exterior, JsonManager::Table::Help,
                                         JsonManager::Table::Text};
    constexpr int kMutations = 2000;
    for (int i = 0; i < kMutations; ++i) {
        const std::string input = mutate(corpus[i % corpus.size()], random);
        for (JsonManager::Table table : tables) json()->loadTableFromString(table, input);
    }
    // The rows that came through are usable, including the picture names built on them.
    json()->initPokerResources();
    for (int id : {101, 201, 301, 0, 250, -1}) ASSERT_NE(json()->getExteriorWithID(id), nullptr);
    for (int id : {101, 1201, 5}) json()->getStringWithID(id);
    const std::string lastFace = json()->getPokerResource(51);
    EXPECT_NE(lastFace.find("Sp_MeiHua13_iph5.png"), std::string::npos) << lastFace;
}

TEST_F(JsonFuzzTest, EveryTruncationOfARealTableLoadsAPrefixOrNothing) {
    const std::string table = kTextTable;
    for (size_t length = 0; length <= table.size(); ++length) {
        json()->resetForTests();
        const bool parsed = json()->loadTableFromString(JsonManager::Table::Text, table.substr(0, length));
        // Only the whole document parses; any shorter cut is a parse error and loads nothing.
        EXPECT_EQ(parsed, length == table.size()) << length;
        if (!parsed) {
            EXPECT_EQ(json()->getStringWithID(101), "") << length;
        }
    }
    EXPECT_EQ(json()->getStringWithID(1201), "分数");
}

}  // namespace
}  // namespace data_test
