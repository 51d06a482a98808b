// JsonManager: the reading rules of the three tables, the language folder, the
// card and slot picture names by design size, the saved-card copy, and the
// fallbacks of lookups that find no row.
#include <string>

#include "JsonFixture.h"

namespace data_test {
namespace {

using JsonManagerTest = JsonTest;

// Rows exercising every reading rule of a text table, in file order.
const char* const kTextRows = R"([
    {"id": 1, "text": 12},
    {"id": 2, "text": "null"},
    {"id": 3, "text": null},
    {"id": 4, "text": "第一页"},
    {"id": 5, "text": "early"},
    {"id": 5, "text": "late"},
    {"text": "a row without id"},
    {"id": "6", "text": "an id that is a string"},
    {"id": 7, "text": true},
    {"id": 8},
    {"id": 9, "text": "after the bad rows", "extra": [1, 2]}
])";

// Binds a table file to the message its bad ids produce and to the lookup that reads it, so that
// one set of rows and expectations runs through both text tables.
struct TextTableCase {
    const char* file;
    const char* idMessage;
    // A pointer to a member function, called on the manager as (j->*c.lookup)(id). The lookup must
    // take one int and return its text by value to fit here.
    std::string (JsonManager::*lookup)(int);
};

TEST_F(JsonManagerTest, TextTablesFollowTheReadingRules) {
    const TextTableCase cases[] = {
        {"Text.json", "表格Text.json : ID数据错误!!!", &JsonManager::getStringWithID},
        {"Help.json", "表格Help.json : ID数据错误!!!", &JsonManager::getHelpStringWithID},
    };
    // One table file exists per pass. The manager is a single shared instance, so each pass resets
    // it and clears the log before writing its file; otherwise rows and messages of the pass
    // before could satisfy the checks.
    for (const TextTableCase& c : cases) {
        SCOPED_TRACE(c.file);
        json()->resetForTests();
        _log.clear();
        writeAsset(std::string("English_Json/") + c.file, kTextRows);
        ASSERT_TRUE(json()->init());
        // The count is taken before the lookups because a lookup that finds no row logs a line as
        // well. Rows 7 and 8 add nothing to it: their ids are readable and only their text is
        // unusable.
        EXPECT_EQ(logCount(c.idMessage), 2);  // the row without id and the string id

        JsonManager* j = json();
        auto text = [&](int id) { return (j->*c.lookup)(id); };
        EXPECT_EQ(text(1), "12");
        // The string "null" reads the same as a JSON null in the next row: both give empty text.
        EXPECT_EQ(text(2), "");
        EXPECT_EQ(text(3), "");
        EXPECT_EQ(text(4), "第一页");
        // Id 5 appears twice in the rows, and the later one in file order wins.
        EXPECT_EQ(text(5), "late");
        EXPECT_EQ(text(6), "");  // skipped, so missing
        EXPECT_EQ(text(7), "");  // neither text nor integer
        EXPECT_EQ(text(8), "");
        EXPECT_EQ(text(9), "after the bad rows");
        std::filesystem::remove(_assets + "English_Json/" + c.file);
    }
}

// Both folders hold id 101 with different titles, so the title that comes back proves which file
// was read, not just which path was reported.
TEST_F(JsonManagerTest, TheDeviceLanguageChoosesTheFolder) {
    writeAsset("English_Json/Text.json", R"([{"id": 101, "text": "Settings"}])");
    writeAsset("Chinese_Json/Text.json", R"([{"id": 101, "text": "设置"}])");
    struct Case {
        engine::Language language;
        const char* folder;
        const char* title;
    };
    const Case cases[] = {{engine::Language::English, "English_Json/", "Settings"},
                          {engine::Language::Chinese, "Chinese_Json/", "设置"}};
    for (const Case& c : cases) {
        json()->resetForTests();
        // The language has to be in place before init, so that this pass loads from its own
        // folder.
        engine::Device::setLanguage(c.language);
        json()->init();
        EXPECT_EQ(json()->getJsonPath(), c.folder);
        EXPECT_EQ(json()->getStringWithID(101), c.title);
    }
}

// Ids 200, 201, 299 and 300 sit on both sides of the card-back range. Rows 301 and 303 are the two
// face sets, whose resources become the prefix of card names. Several tests share these rows, so a
// change here shifts their expected names too.
const char* const kExteriorRows = R"([
    {"id": 101, "type": 1, "resources": "bg1.jpg"},
    {"id": 200, "resources": "edge"},
    {"id": 201, "resources": "back1"},
    {"id": 299, "resources": "back9"},
    {"id": 300, "resources": "edge3"},
    {"id": 301, "type": 3, "resources": "faces/"},
    {"id": 302, "resources": 42},
    {"id": 303, "type": 1e12, "resources": "alt/"}
])";

// Card backs are the ids from 201 to 299, both ends included. For them "back1" becomes "poker_bg/"
// + "back1" + "_iph5.png", the suffix coming from the 640 by 1136 design size the fixture sets.
TEST_F(JsonManagerTest, AppearanceRowsAndCardBackPaths) {
    writeAsset("English_Json/Exterior.json", kExteriorRows);
    json()->init();
    struct Case {
        int id;
        const char* resources;
        int type;
    };
    const Case cases[] = {
        {101, "bg1.jpg", 1},
        {200, "edge", 0},                     // not a card back: unchanged
        {201, "poker_bg/back1_iph5.png", 0},  // card backs get their folder and suffix
        {299, "poker_bg/back9_iph5.png", 0},
        {300, "edge3", 0},
        {301, "faces/", 3},
        {302, "42", 0},    // an integer is kept as its decimal text
        {303, "alt/", 0},  // a type outside 32 bits is dropped, the row kept
    };
    for (const Case& c : cases) {
        const DataExterior* row = json()->getExteriorWithID(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, c.id);
        EXPECT_EQ(row->resources, c.resources) << c.id;
        EXPECT_EQ(row->type, c.type) << c.id;
    }
}

// A card number splits into suit and rank by thirteens: 38 is 2 * 13 + 12, so the third suit,
// Sp_HeiTao, with rank 12 + 1 = 13. The numbers checked lie on suit borders, where an error of one
// would show.
TEST_F(JsonManagerTest, CardFacesAndSlotsCarryTheSuffixOfTheDesignHeight) {
    writeAsset("English_Json/Exterior.json", kExteriorRows);
    struct Case {
        float width, height;
        const char* suffix;
    };
    const Case cases[] = {{640, 1136, "_iph5.png"}, {768, 1024, "_ipad.png"}, {640, 960, "_iph5.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        json()->resetForTests();
        // The size is set before init so that the names are built with the suffix of this case and
        // not the one before.
        useDesignSize(c.width, c.height);
        json()->init();
        const std::string suffix = c.suffix;
        EXPECT_EQ(json()->getPokerResource(0), "faces/Sp_HongTao1" + suffix);
        EXPECT_EQ(json()->getPokerResource(13), "faces/Sp_FangKuai1" + suffix);
        EXPECT_EQ(json()->getPokerResource(38), "faces/Sp_HeiTao13" + suffix);
        EXPECT_EQ(json()->getPokerResource(39), "faces/Sp_MeiHua1" + suffix);
        EXPECT_EQ(json()->getPokerResource(51), "faces/Sp_MeiHua13" + suffix);
        EXPECT_EQ(json()->getPokerDiOrder(), "ui_res/Sp_PaiCao" + suffix);
        EXPECT_EQ(json()->getPokerDiBegan(), "ui_res/Sp_PaiDui" + suffix);
        EXPECT_EQ(json()->getPokerDiDeal(), "ui_res/Sp_PaiDi" + suffix);
        EXPECT_EQ(json()->getExteriorWithID(201)->resources, "poker_bg/back1" + suffix);
    }
}

// The stored "poker_id" is the id of an appearance row, and that row's resources go in front of
// the card names. It is written before init, which picks the face set up.
TEST_F(JsonManagerTest, TheStoredFaceSetChoosesThePrefix) {
    writeAsset("English_Json/Exterior.json", kExteriorRows);
    store().setIntegerForKey("poker_id", 303);
    json()->init();
    EXPECT_EQ(json()->getPokerResource(0), "alt/Sp_HongTao1_iph5.png");

    // A face set without a row falls back to row 301.
    json()->resetForTests();
    // Id 350 has no row, so the rule for missing ids applies: the first row of its hundred, 301,
    // supplies "faces/".
    store().setIntegerForKey("poker_id", 350);
    json()->init();
    EXPECT_EQ(json()->getPokerResource(0), "faces/Sp_HongTao1_iph5.png");
}

TEST_F(JsonManagerTest, MissingOrBrokenTablesLeaveThemEmptyWithoutALogLine) {
    // The second entry passes its length of 11 because a string built from the bare literal would
    // end at the leading zero byte and merely repeat the empty case.
    const std::string cases[] = {
        "",                                 // empty file
        std::string("\0[{\"id\":1}]", 11),  // starts with a zero byte
        "[{\"id\": 1, \"text\": \"cut",     // truncated
        "not json at all",
    };
    for (const std::string& contents : cases) {
        json()->resetForTests();
        _log.clear();
        writeAsset("English_Json/Exterior.json", contents);
        writeAsset("English_Json/Text.json", contents);
        writeAsset("English_Json/Help.json", contents);
        // Init reports success even when no table could be read, so its result does not tell a
        // caller that rows are present.
        EXPECT_TRUE(json()->init());
        EXPECT_TRUE(_log.empty()) << _log.front();
        // Without the appearance table no card or slot names exist.
        EXPECT_EQ(json()->getPokerDiDeal(), "");
        EXPECT_EQ(json()->getPokerResource(0), "");
    }
    // No files at all.
    std::filesystem::remove_all(_assets + "English_Json");
    json()->resetForTests();
    _log.clear();
    EXPECT_TRUE(json()->init());
    EXPECT_TRUE(_log.empty());
}

// The brackets are never closed, yet this input is not treated like the silent truncated one: the
// depth limit is reached first and gets a log line.
TEST_F(JsonManagerTest, TablesNestedTooDeepAreRefusedWithOneLineEach) {
    const std::string deep = "[{\"id\": 1, \"text\": " + std::string(400000, '[');
    for (const char* table : {"Exterior.json", "Text.json", "Help.json"})
        writeAsset(std::string("English_Json/") + table, deep);
    EXPECT_TRUE(json()->init());
    // One line for each of the three tables. The count comes before the lookups below, since a
    // missing text would add its own line.
    ASSERT_EQ(_log.size(), 3u);
    for (const std::string& line : _log)
        EXPECT_NE(line.find("nested deeper than"), std::string::npos) << line;
    // Id 1 stands before the deep part, but a refused table keeps nothing of what was already
    // read.
    EXPECT_EQ(json()->getStringWithID(1), "");
    EXPECT_EQ(json()->getPokerDiDeal(), "");
}

// The fallback id is the hundred of the asked id plus one: 250 gives 200 + 1 = 201. Only the
// hundreds 1, 2 and 3 have such a row, so 999 and -5 end at an empty row, never at a null pointer.
TEST_F(JsonManagerTest, AppearanceLookupsFallBackToTheFirstRowOfTheirHundred) {
    writeAsset("English_Json/Exterior.json", kExteriorRows);
    json()->init();
    _log.clear();
    struct Case {
        int asked;
        const char* resources;  // of the row handed back
    };
    const Case cases[] = {
        {104, "bg1.jpg"},                  // background -> 101
        {250, "poker_bg/back1_iph5.png"},  // card back -> 201
        {399, "faces/"},                   // face set -> 301
        {999, ""},                         // no hundred of ours: an empty row
        {-5, ""},
    };
    for (const Case& c : cases) {
        for (int call = 0; call < 3; ++call) {
            const DataExterior* row = json()->getExteriorWithID(c.asked);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->resources, c.resources) << c.asked;
        }
    }
    // Five ids asked three times each make 15 calls but 5 lines.
    EXPECT_EQ(_log.size(), std::size(cases));  // one line per missing id, not per call

    // When the fallback row is missing too, the empty row is handed out, untouched by earlier callers.
    json()->resetForTests();
    writeAsset("English_Json/Exterior.json", R"([{"id": 101, "resources": "bg1.jpg"}])");
    json()->init();
    // Ids 202 and 203 would both fall back to 201, which this table lacks. The returned row is
    // writable, so a caller's change must not reach the next caller who misses.
    DataExterior* empty = json()->getExteriorWithID(202);
    empty->resources = "scribbled";
    EXPECT_EQ(json()->getExteriorWithID(203)->resources, "");
}

// Card numbers run from 0 to 51, so -1 and 52 are the nearest misses on either side. Two rounds of
// four failing lookups give 4 lines, not 8.
TEST_F(JsonManagerTest, MissingTextsAndCardIdsYieldEmptyTextLoggedOnce) {
    writeAsset("English_Json/Exterior.json", kExteriorRows);
    json()->init();
    _log.clear();
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(json()->getStringWithID(1201), "");
        EXPECT_EQ(json()->getHelpStringWithID(3), "");
        EXPECT_EQ(json()->getPokerResource(-1), "");
        EXPECT_EQ(json()->getPokerResource(52), "");
    }
    EXPECT_EQ(_log.size(), 4u);
}

TEST_F(JsonManagerTest, MalformedRowsAreSkippedAndTheRestLoads) {
    writeAsset("English_Json/Text.json", R"([
        1, "two", [3], null,
        {"id": 4294967296, "text": "too big"},
        {"id": -2147483649, "text": "too small"},
        {"id": 1e300, "text": "far too big"},
        {"id": 2147483647, "text": "largest"},
        {"id": -2147483648, "text": "smallest"},
        {"id": 7.9, "text": "cut towards zero"},
        {"id": 10, "text": 4294967296}
    ])");
    json()->init();
    // Four elements that are not objects plus three ids outside 32 bits make 7. Id 7.9 is cut to 7
    // and accepted, and row 10 has a good id, so neither counts.
    EXPECT_EQ(logCount("表格Text.json : ID数据错误!!!"), 7);
    EXPECT_EQ(json()->getStringWithID(2147483647), "largest");
    EXPECT_EQ(json()->getStringWithID(-2147483648), "smallest");
    EXPECT_EQ(json()->getStringWithID(7), "cut towards zero");
    EXPECT_EQ(json()->getStringWithID(10), "");  // an integer too large for 32 bits is no text

    // A root that is not an array holds no rows.
    json()->resetForTests();
    _log.clear();
    writeAsset("English_Json/Text.json", R"({"id": 1, "text": "an object root"})");
    json()->init();
    EXPECT_EQ(json()->getStringWithID(1), "");
}

// The copy is made during init, so every change to the store needs a reset and another init before
// it can show up.
TEST_F(JsonManagerTest, SavedCardsAreCopiedOnlyFromAValidSnapshot) {
    json()->init();
    EXPECT_TRUE(json()->getPokerData().empty());

    data()->setArchieveData(2, 0, 26, true);
    data()->setArchieveData(6, 0, 5, false);
    data()->setArchieveData(6, 1, 18, true);
    data()->setMaxVectorNumber(2, 1);
    data()->setMaxVectorNumber(6, 3);  // one more than written: that card reads as missing

    // Counts without the validity flag are an abandoned snapshot.
    json()->resetForTests();
    json()->init();
    EXPECT_TRUE(json()->getPokerData().empty());

    data()->setArchieveSucessBool(true);
    json()->resetForTests();
    json()->init();
    JsonManager::PokerData& saved = json()->getPokerData();
    // Only piles 2 and 6 were given a count, and piles without one get no entry.
    ASSERT_EQ(saved.size(), 2u);
    ASSERT_EQ(saved[2].size(), 1u);
    EXPECT_EQ(saved[2][0]->pokerId, 26);
    EXPECT_TRUE(saved[2][0]->isShow);
    ASSERT_EQ(saved[6].size(), 3u);
    EXPECT_EQ(saved[6][0]->pokerId, 5);
    EXPECT_FALSE(saved[6][0]->isShow);
    EXPECT_EQ(saved[6][1]->pokerId, 18);
    // The count of 3 is believed over the two cards written, so the third place is kept and marked
    // with id -1.
    EXPECT_EQ(saved[6][2]->pokerId, -1);

    // A later snapshot does not change the copy taken at start-up.
    data()->setMaxVectorNumber(6, 0);
    EXPECT_EQ(json()->getPokerData()[6].size(), 3u);
}

// The count is capped at 52, the size of a deck. Without the cap, start-up would try to build two
// billion entries from one bad number.
TEST_F(JsonManagerTest, ADamagedPileCountReadsNoMoreThanADeck) {
    data()->setMaxVectorNumber(6, 2000000000);
    data()->setArchieveSucessBool(true);
    json()->resetForTests();
    json()->init();
    EXPECT_EQ(json()->getPokerData()[6].size(), 52u);
}

TEST_F(JsonManagerTest, PrintPokerDataDumpsEverySlotKey) {
    data()->setArchieveData(0, 0, 26, true);
    data()->setMaxVectorNumber(0, 1);
    data()->setArchieveSucessBool(true);
    json()->init();
    // Drops whatever init logged, because the comparison below takes the whole log: a line too
    // many, or in another order, fails it.
    _log.clear();
    json()->printPokerData();
    // Each pile prints its key first, then two lines per card: the id, and the face-up flag as 1
    // for true.
    const std::vector<std::string> expected = {
        "========位置编号0========", "===number=====26===", "===isshow=====1==="};
    EXPECT_EQ(_log, expected);
}

}  // namespace
}  // namespace data_test
