// Checks the generated asset folder: every file the game names exists and is of its kind,
// the content tables hold every id the game asks for in both languages, every layout file
// holds every tag its dialog looks up, and the cards obey the table geometry.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every path in the tests is relative to this folder, which the build passes in as a string macro;
// readFile joins the two.
const fs::path kAssets = KLONDIKE_ASSET_DIR;

// A file that cannot be opened gives an empty string instead of an error, so the callers treat
// empty content as a missing file. Binary mode keeps the bytes of pictures and sounds unchanged on
// platforms that translate line ends.
std::string readFile(const std::string& rel) {
    std::ifstream in(kAssets / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sizes mean something only when ok is true; a file that fails the header test keeps ok false
// and both sizes at 0.
struct Picture {
    bool ok = false;
    uint32_t width = 0, height = 0;
};

// Needs four bytes from `at` onwards. The cast through uint8_t comes first because a plain char of
// 0x80 or more may be negative and would spread its sign into the higher bytes. Bytes 00 00 02 80
// give 2 * 256 + 128 = 640.
uint32_t bigEndian(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// PNG signature, then the IHDR chunk with width and height.
Picture readPng(const std::string& rel) {
    const std::string b = readFile(rel);
    Picture p;
    // The signature takes 8 bytes, the chunk length 4, the chunk name 4 and the two sizes 4 each,
    // which makes 24. The length test has to come first: compare throws when its start lies past
    // the end, and bigEndian reads up to byte 23 without a check. The pixel data is not examined.
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return p;
    p.ok = true;
    p.width = bigEndian(b, 16);
    p.height = bigEndian(b, 20);
    return p;
}

// An ID3 tag or an MPEG audio frame sync at the start, and more than a few frames of data.
bool isMp3(const std::string& rel) {
    const std::string b = readFile(rel);
    // Also covers a missing file, which reads as empty, and makes the indexing of the first two
    // bytes valid.
    if (b.size() < 1024) return false;
    if (b.compare(0, 3, "ID3") == 0) return true;
    // A frame sync is eleven set bits: the whole first byte and the top three bits of the second.
    // FF FB passes because FB & E0 is E0, while FF 1B fails because 1B & E0 is 0.
    return uint8_t(b[0]) == 0xFF && (uint8_t(b[1]) & 0xE0) == 0xE0;
}

// True means only that the text is well-formed JSON; its shape is for the caller to check. Parse
// copies the strings into the document, so doc stays usable after the local text is gone.
bool parseJson(const std::string& rel, rapidjson::Document& doc) {
    const std::string text = readFile(rel);
    doc.Parse(text.c_str(), text.size());
    return !text.empty() && !doc.HasParseError();
}

const char* const kSuffixes[] = {"_iph5.png", "_ipad.png"};
// Stems of the card face files. A full name is the face prefix, one of these, the rank from 1 to
// 13 without padding, and the size suffix.
const char* const kSuitBlocks[] = {"Sp_HongTao", "Sp_FangKuai", "Sp_HeiTao", "Sp_MeiHua"};
// The slash at the end matters because table names are appended directly. The Chinese entry is
// also compared as a literal in the text table test, so both places must change together.
const char* const kLanguages[] = {"English_Json/", "Chinese_Json/"};

// Pictures named by the game without a size suffix (table, hint, win, dialogs, exit dialog).
const std::vector<std::string> kPlainPictures = {
    "ui_res/Bg_Footer.png",
    "ui_res/Bt_Set.png",
    "ui_res/Bt_Replay.png",
    "ui_res/Bt_GameCenter.png",
    "ui_res/Bt_Tips.png",
    "ui_res/Bt_CheXiao.png",
    "ui_res/Bt_Kuang1.png",
    "ui_res/Bt_Kuang2.png",
    "ui_res/Bt_Sound_on.png",
    "ui_res/Bt_Sound_off.png",
    "ui_res/Bt_YiZhang_on.png",
    "ui_res/Bt_YiZhang_off.png",
    "ui_res/Bt_SanZhang_on.png",
    "ui_res/Bt_SanZhang_off.png",
    "ui_res/Bt_Right_on.png",
    "ui_res/Bt_Right_off.png",
    "ui_res/Bt_Left_on.png",
    "ui_res/Bt_Left_off.png",
    "ui_res/Bt_TuAn1_on.png",
    "ui_res/Bt_TuAn1_off.png",
    "ui_res/Bt_TuAn2_on.png",
    "ui_res/Bt_TuAn2_off.png",
    "ui_res/Bt_TuAn3_on.png",
    "ui_res/Bt_TuAn3_off.png",
    "ui_res/Bt_Bg1_on.png",
    "ui_res/Bt_Bg1_off.png",
    "ui_res/Bt_Bg2_on.png",
    "ui_res/Bt_Bg2_off.png",
    "ui_res/Bt_Bg3_on.png",
    "ui_res/Bt_Bg3_off.png",
    "animation/Glimmer_huangdi.png",
    "animation/Glimmer_hongdi.png",
    "animation/Glimmer_heidi.png",
    "android_backbutton.png",
    "android_kuang.png",
    "contact-sheet.png",
};

const std::vector<std::string> kSounds = {
    "music/deal.mp3",    "music/flingcard1.mp3",   "music/card_serve.mp3",    "music/error.mp3",
    "music/illegal.mp3", "music/crown_appear.mp3", "music/trophy_earned.mp3", "music/score1.mp3",
    "music/score2.mp3",  "music/score3.mp3",       "music/score4.mp3",        "music/score5.mp3",
    "music/score6.mp3",  "music/score7.mp3",       "music/score8.mp3",        "music/score9.mp3",
    "music/score10.mp3",
};

// Each id needs a non-empty text in both languages. 101, 601 and 1001 have to stay in this list,
// because the ASCII check fetches them with at(), which throws for an id that was not asserted
// first.
const std::vector<int> kTextIds = {101,  102,  103,  104,  105,  201,  202,  203,  204,  205,  206,
                                   207,  208,  301,  302,  401,  402,  501,  502,  601,  701,  702,
                                   703,  801,  802,  803,  901,  902,  1001, 1002, 1003, 1101, 1102,
                                   1201, 1202, 1203, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308};

// Rows of one content table by id; the text key is "text" or "resources".
std::map<int, std::string> readRows(const std::string& rel, const char* key) {
    std::map<int, std::string> rows;
    rapidjson::Document doc;
    // A missing file, broken JSON or a top level that is not an array gives an empty map, so the
    // tests report missing ids instead of stopping inside the reader.
    if (!parseJson(rel, doc) || !doc.IsArray()) return rows;
    for (const auto& row : doc.GetArray()) {
        // Rows without an integer id are skipped silently and show up only as ids that a test
        // fails to find.
        if (!row.IsObject() || !row.HasMember("id") || !row["id"].IsInt()) continue;
        // A row whose text is absent or not a string is still entered, with an empty value, so a
        // test can tell a missing id from a missing text. When an id occurs twice, the later row
        // wins.
        rows[row["id"].GetInt()] = row.HasMember(key) && row[key].IsString() ? row[key].GetString() : "";
    }
    return rows;
}

// Reads the table again on each call. If id 301 is missing, operator[] supplies an empty prefix,
// and the failure then appears as card faces that cannot be read.
std::string facePrefix() { return readRows("English_Json/Exterior.json", "resources")[301]; }

TEST(Assets, PicturesWithoutSuffixAreNonEmptyPngs) {
    for (const auto& rel : kPlainPictures) {
        const Picture p = readPng(rel);
        EXPECT_TRUE(p.ok) << rel;
        // The product is 0 when either side is 0, and also when the header was refused, so a
        // missing file fails both checks. Neither check ends the loop, so one run reports every
        // bad picture.
        EXPECT_GT(p.width * p.height, 0u) << rel;
    }
}

TEST(Assets, CardFacesBacksAndSlotsShareOneSizePerVariant) {
    struct Limit {
        const char* suffix;
        uint32_t maxWidth;
    };
    // Column pitch 87.17 (phone) and 104.5 (tablet) points: cards must leave a gap between columns.
    for (const Limit limit : {Limit{"_iph5.png", 84}, Limit{"_ipad.png", 101}}) {
        // Collects all names of one variant first; the first face then serves as the reference
        // size for the rest.
        std::vector<std::string> names;
        for (const char* block : kSuitBlocks)
            for (int rank = 1; rank <= 13; ++rank)
                names.push_back(facePrefix() + block + std::to_string(rank) + limit.suffix);
        // The bounds exclude 200 and 300, so of this table only the card backs are taken: the
        // backgrounds from 101 and the face prefix at 301 stay out. The table holds a stem here,
        // and the suffix selects the variant.
        for (const auto& [id, base] : readRows("English_Json/Exterior.json", "resources"))
            if (id > 200 && id < 300) names.push_back("poker_bg/" + base + limit.suffix);
        for (const char* slot : {"ui_res/Sp_PaiDui", "ui_res/Sp_PaiCao", "ui_res/Sp_PaiDi"})
            names.push_back(std::string(slot) + limit.suffix);
        // The faces and slots are fixed in number, so a mismatch means that the table gained or
        // lost a card back.
        ASSERT_EQ(names.size(), 52u + 3u + 3u) << limit.suffix;

        const Picture first = readPng(names.front());
        // Stops the test before the ratio is divided by the zero width of an unreadable picture.
        ASSERT_TRUE(first.ok) << names.front();
        // Against the column pitches above, the limits leave at least 87.17 - 84 = 3.17 on the
        // phone and 104.5 - 101 = 3.5 on the tablet.
        EXPECT_LE(first.width, limit.maxWidth) << limit.suffix;
        // The cast is needed: a card of 80 by 112 has the ratio 1.4, but integer division would
        // give 1 and fail the lower bound.
        const double ratio = double(first.height) / first.width;
        EXPECT_GT(ratio, 1.3) << limit.suffix;
        EXPECT_LT(ratio, 1.5) << limit.suffix;
        for (const auto& rel : names) {
            const Picture p = readPng(rel);
            EXPECT_TRUE(p.ok) << rel;
            EXPECT_EQ(p.width, first.width) << rel;
            EXPECT_EQ(p.height, first.height) << rel;
        }
    }
}

TEST(Assets, BackgroundsCoverEveryLayout) {
    const auto rows = readRows("English_Json/Exterior.json", "resources");
    for (int id : {101, 102, 103}) {
        // Has to precede rows.at(id), which throws for an absent id.
        ASSERT_TRUE(rows.count(id)) << id;
        // The table value is a complete file name here, so no size suffix is added and one picture
        // must satisfy both minimum sizes.
        const Picture p = readPng("background/" + rows.at(id));
        EXPECT_TRUE(p.ok) << id;
        EXPECT_GE(p.width, 768u) << id;
        EXPECT_GE(p.height, 1136u) << id;
    }
}

TEST(Assets, SoundsAreMp3) {
    for (const auto& rel : kSounds) EXPECT_TRUE(isMp3(rel)) << rel;
}

TEST(Assets, TextTablesHoldEveryIdInBothLanguages) {
    for (const char* lang : kLanguages) {
        const auto texts = readRows(std::string(lang) + "Text.json", "text");
        for (int id : kTextIds) {
            // An assertion and not an expectation, because the at() calls in this loop and in the
            // next one depend on it. A failure ends the whole test, so the second language is then
            // not examined.
            ASSERT_TRUE(texts.count(id)) << lang << id;
            EXPECT_FALSE(texts.at(id).empty()) << lang << id;
        }
        // the Chinese folder is really in Chinese: its texts are not plain ASCII
        const bool chinese = std::string(lang) == "Chinese_Json/";
        for (int id : {101, 601, 1001}) {
            const std::string& s = texts.at(id);
            // Works in both directions: a Chinese text needs at least one byte outside ASCII and
            // an English text must have none. UTF-8 writes non-ASCII characters only with bytes of
            // 0x80 and above. Without the cast, a signed char could never reach that value.
            EXPECT_EQ(chinese, std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x80; }))
                << lang << id;
        }
        const auto help = readRows(std::string(lang) + "Help.json", "text");
        for (int page : {1, 2}) {
            ASSERT_TRUE(help.count(page)) << lang << page;
            // Counts bytes, not characters. Common Chinese characters take 3 bytes in UTF-8, so 34
            // of them (102 bytes) are enough.
            EXPECT_GT(help.at(page).size(), 100u) << lang << page;
        }
        const auto exterior = readRows(std::string(lang) + "Exterior.json", "resources");
        for (int id : {101, 102, 103, 201, 202, 203, 301}) EXPECT_TRUE(exterior.count(id)) << lang << id;
        // Compares ids and values together. The picture tests read the English table only, and
        // this equality is what carries their results over to the Chinese one.
        EXPECT_EQ(exterior, readRows("English_Json/Exterior.json", "resources")) << lang;
    }
}

// --- layout files ------------------------------------------------------------------------

using Json = rapidjson::Value;

// Tests the node itself before its children, depth first, so the earliest match in document order
// wins when a tag is repeated. The result points into the document and is valid only as long as
// that lives. A tag must be an integer, since GetInt asserts on other types.
const Json* findByTag(const Json& node, int tag) {
    if (node.HasMember("tag") && node["tag"].GetInt() == tag) return &node;
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            if (const Json* hit = findByTag(child, tag)) return hit;
    return nullptr;
}

// Appends to `out` without clearing it, and a picture used by several widgets is listed once for
// each of them.
void collectPictures(const Json& node, std::vector<std::string>& out) {
    for (const char* key : {"image", "bgImage"})
        if (node.HasMember(key)) out.push_back(node[key].GetString());
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray()) collectPictures(child, out);
}

// The tests run from left to right for a reason: rapidjson asserts when HasMember is called on a
// value that is not an object. One bad widget anywhere in the tree makes the whole result false.
bool everyWidgetHasTypeAndTag(const Json& node) {
    if (!node.IsObject() || !node.HasMember("type") || !node["type"].IsString() || !node.HasMember("tag") ||
        !node["tag"].IsInt())
        return false;
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            if (!everyWidgetHasTypeAndTag(child)) return false;
    return true;
}

struct LayoutCase {
    const char* file;
    std::map<int, std::string> kinds;  // tag -> widget kind the dialog expects
};

// kinds({401}, {2001}) gives 401 -> "Text" and 2001 -> "Button". A tag put in both lists would end
// as a button, because that loop writes last.
std::map<int, std::string> kinds(std::initializer_list<int> texts, std::initializer_list<int> buttons) {
    std::map<int, std::string> m;
    for (int t : texts) m[t] = "Text";
    for (int b : buttons) m[b] = "Button";
    return m;
}

const std::vector<LayoutCase> kLayouts = {
    {"ui_file/ui_game_set.csb",
     kinds({401, 501, 502, 503, 504}, {801, 701, 702, 703, 704, 705, 706, 707, 708, 2001})},
    {"ui_file/ui_extrior_set.csb",
     kinds({401, 501, 502, 503, 504, 601, 602, 603, 604}, {701, 702, 703, 801, 802, 803, 2001})},
    {"ui_file/ui_help.csb", kinds({401, 501, 502}, {2001})},
    {"ui_file/ui_over.csb",
     kinds({601, 602, 603, 401, 402, 403, 404, 501, 502, 503, 504}, {701, 702, 703, 801, 802})},
    {"ui_file/ui_stats.csb", kinds({401, 501, 502, 503, 504, 505, 506, 601, 602, 603,
                                    604, 605, 606, 701, 702, 703, 704, 801, 802, 803},
                                   {2001})},
};

TEST(Assets, LayoutFilesHoldEveryTagTheirDialogLooksUp) {
    for (const auto& c : kLayouts) {
        rapidjson::Document doc;
        ASSERT_TRUE(parseJson(c.file, doc)) << c.file;
        // Must come before the searches below, which call GetInt on tags without checking their
        // type.
        ASSERT_TRUE(everyWidgetHasTypeAndTag(doc)) << c.file;
        // the panel: the root's child with tag 1001, centred on the root's origin
        const Json* panel = nullptr;
        // Looks at direct children of the root only. If several carry the tag, the last one is
        // kept, unlike findByTag, which returns the first.
        for (const auto& child : doc["children"].GetArray())
            if (child["tag"].GetInt() == 1001) panel = &child;
        ASSERT_NE(panel, nullptr) << c.file;
        ASSERT_TRUE(panel->HasMember("size")) << c.file;
        // The size is an array with the width at 0 and the height at 1.
        EXPECT_LE((*panel)["size"][0].GetDouble(), 640.0) << c.file;
        EXPECT_LE((*panel)["size"][1].GetDouble(), 960.0) << c.file;
        for (const auto& [tag, kind] : c.kinds) {
            // The search starts at the panel, so a widget with the right tag elsewhere in the file
            // does not count.
            const Json* w = findByTag(*panel, tag);
            ASSERT_NE(w, nullptr) << c.file << " tag " << tag;
            EXPECT_EQ((*w)["type"].GetString(), kind) << c.file << " tag " << tag;
        }
        std::vector<std::string> pictures;
        // Starts at the root instead of the panel, so pictures outside the panel are checked as
        // well.
        collectPictures(doc, pictures);
        for (const auto& rel : pictures) EXPECT_TRUE(readPng(rel).ok) << c.file << ": " << rel;
    }
}

// The first movement with the name decides. The out parameters may be null and are written only on
// a match, so the caller's initial values survive a failed search. A movement without a loop
// member counts as not looping.
bool hasMovement(const Json& anim, const std::string& name, double* duration = nullptr,
                 bool* loop = nullptr) {
    for (const auto& m : anim["movements"].GetArray()) {
        if (m["name"].GetString() != name) continue;
        if (duration) *duration = m["duration"].GetDouble();
        if (loop) *loop = m.HasMember("loop") && m["loop"].GetBool();
        return true;
    }
    return false;
}

// Bone images are named relative to the asset folder, not to the animation file.
void expectBonePicturesExist(const Json& anim, const std::string& file) {
    for (const auto& bone : anim["bones"].GetArray())
        EXPECT_TRUE(readPng(bone["image"].GetString()).ok) << file << ": " << bone["image"].GetString();
}

TEST(Assets, ResultDialogAnimationHasBothLanguages) {
    rapidjson::Document layout;
    ASSERT_TRUE(parseJson("ui_file/ui_over.csb", layout));
    const Json* node = findByTag(layout, 3001);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ((*node)["type"].GetString(), "Skeleton");
    // The animation path is taken from the layout, so the test follows the file that the layout
    // really refers to.
    const std::string file = (*node)["file"].GetString();
    rapidjson::Document anim;
    ASSERT_TRUE(parseJson(file, anim)) << file;
    // The layout selects the armature by name, so the two files must agree on it.
    EXPECT_EQ(std::string(anim["name"].GetString()), (*node)["armature"].GetString());
    for (const char* name : {"idle_CN", "idle_EN", "xunhuan_CN", "xunhuan_EN"}) {
        bool loop = false;
        EXPECT_TRUE(hasMovement(anim, name, nullptr, &loop)) << name;
        // rfind with position 0 can match only at the start, which makes it a prefix test: both
        // xunhuan movements must loop and both idle movements must not.
        EXPECT_EQ(loop, std::string(name).rfind("xunhuan", 0) == 0) << name;
    }
    expectBonePicturesExist(anim, file);
}

TEST(Assets, EndAnimationHasThreeShortCelebrations) {
    const std::string file = "animation/Glimmer_tx_end.ExportJson";
    rapidjson::Document anim;
    ASSERT_TRUE(parseJson(file, anim));
    EXPECT_STREQ(anim["name"].GetString(), "Glimmer_tx_end");
    for (const char* name : {"1", "2", "3"}) {
        // Both variables start at values that would fail the checks below, so a pass shows that
        // hasMovement filled them in.
        double duration = 0;
        bool loop = true;
        ASSERT_TRUE(hasMovement(anim, name, &duration, &loop)) << name;
        EXPECT_GE(duration, 1.0) << name;
        EXPECT_LE(duration, 3.0) << name;
        EXPECT_FALSE(loop) << name;
    }
    expectBonePicturesExist(anim, file);
}

TEST(Assets, GlimmerParticlesNameTheirTexture) {
    for (const char* rel : {"animation/Glimmer_hongtao.plist", "animation/Glimmer_fangkuai.plist",
                            "animation/Glimmer_heitao.plist", "animation/Glimmer_meihua.plist"}) {
        const std::string text = readFile(rel);
        // The particle files are searched as plain text, without an XML parser, so the spelling of
        // these tags has to match exactly.
        ASSERT_NE(text.find("<plist version=\"1.0\">"), std::string::npos) << rel;
        const std::string key = "<key>textureFileName</key>";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << rel;
        // 8 is the length of the opening tag. If the tag begins at 100 and the value is a.png,
        // open is 108, close is 113 and the name is the 5 characters between them.
        const size_t open = text.find("<string>", at) + 8;
        const size_t close = text.find("</string>", open);
        // The texture name is used as it stands, so it must contain its folder below the asset
        // root.
        EXPECT_TRUE(readPng(text.substr(open, close - open)).ok) << rel;
        EXPECT_NE(text.find("<key>duration</key>"), std::string::npos) << rel;
    }
}

}  // namespace
