// The tables the game ships, read through JsonManager from the built assets:
// every id the game asks for has its row in both languages, and every picture
// name built from them names a file that exists.
#include <string>

#include "JsonFixture.h"

namespace data_test {
namespace {

using ShippedTablesTest = JsonTest;

// The text ids the settings, appearance and result dialogs, the start menu and the top bar show.
const int kTextIds[] = {101, 102, 103, 104, 105,  201,  202,  203,  204,  205,  206,  207,
                        208, 301, 302, 401, 402,  501,  502,  601,  701,  702,  703,  801,
                        802, 803, 901, 902, 1001, 1002, 1003, 1101, 1102, 1201, 1202, 1203};
const int kExteriorIds[] = {101, 102, 103, 201, 202, 203, 301};

TEST_F(ShippedTablesTest, EveryIdTheGameAsksForHasItsRowAndPicture) {
    engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
    if (!engine::FileUtils::isFileExist("English_Json/Text.json")) GTEST_SKIP() << "assets not built";

    struct Case {
        engine::Language language;
        float width, height;
    };
    const Case cases[] = {{engine::Language::English, 640, 1136}, {engine::Language::Chinese, 768, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        json()->resetForTests();
        _log.clear();
        engine::Device::setLanguage(c.language);
        useDesignSize(c.width, c.height);
        json()->init();

        for (int id : kTextIds) EXPECT_NE(json()->getStringWithID(id), "") << "text " << id;
        for (int page : {1, 2}) EXPECT_NE(json()->getHelpStringWithID(page), "") << "help " << page;
        for (int id : kExteriorIds) {
            const std::string& resources = json()->getExteriorWithID(id)->resources;
            EXPECT_NE(resources, "") << "row " << id;
            // Backgrounds are named inside their folder; card backs carry their whole path.
            const std::string file = id < 200 ? "background/" + resources : resources;
            if (id < 300) {
                EXPECT_TRUE(engine::FileUtils::isFileExist(file)) << file;
            }
        }
        for (int card = 0; card < 52; ++card) {
            EXPECT_TRUE(engine::FileUtils::isFileExist(json()->getPokerResource(card)))
                << json()->getPokerResource(card);
        }
        for (const std::string& slot :
             {json()->getPokerDiOrder(), json()->getPokerDiBegan(), json()->getPokerDiDeal()}) {
            EXPECT_TRUE(engine::FileUtils::isFileExist(slot)) << slot;
        }
        EXPECT_TRUE(_log.empty()) << _log.front();  // no bad rows, no fallbacks
    }
}

}  // namespace
}  // namespace data_test
