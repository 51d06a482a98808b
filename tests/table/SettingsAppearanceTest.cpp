// The appearance dialog opened from the settings dialog: the chosen back and
// table shown "on", a new choice stored and shown on the table under the
// open dialog, a choice already made writing nothing, and its transparent
// shade keeping touches away from the settings dialog below.
#include <gtest/gtest.h>

#include <string>

#include "SettingsFixture.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"

namespace {

using table_test::kAppearanceTag;
using table_test::kSettingsTag;
using table_test::SettingsTable;

const char* const kBackImages[3][2] = {{"ui_res/Bt_TuAn1_on.png", "ui_res/Bt_TuAn1_off.png"},
                                       {"ui_res/Bt_TuAn2_on.png", "ui_res/Bt_TuAn2_off.png"},
                                       {"ui_res/Bt_TuAn3_on.png", "ui_res/Bt_TuAn3_off.png"}};
const char* const kTableImages[3][2] = {{"ui_res/Bt_Bg1_on.png", "ui_res/Bt_Bg1_off.png"},
                                        {"ui_res/Bt_Bg2_on.png", "ui_res/Bt_Bg2_off.png"},
                                        {"ui_res/Bt_Bg3_on.png", "ui_res/Bt_Bg3_off.png"}};

void openAppearance(SettingsTable& table) {
    table.launch();
    table.openSettings();
    table.tap(kSettingsTag, 706);
    ASSERT_NE(table.dialog(kAppearanceTag), nullptr);
}

// Buttons first..first+2 show "on" only for the one at `chosen` (-1: none).
void expectChosen(const SettingsTable& table, int first, const char* const images[3][2], int chosen) {
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(table.image(kAppearanceTag, first + k), images[k][k == chosen ? 0 : 1])
            << "button " << first + k;
}

std::string backPicture(int id) { return JsonManager::getInstance()->getExteriorWithID(id)->resources; }

TEST(SettingsAppearanceTest, TextsInTheDeviceLanguage) {
    SettingsTable table({640, 960}, engine::Language::Chinese);
    openAppearance(table);
    const int texts[][2] = {{401, 601}, {501, 501}, {502, 701}, {503, 702}, {504, 703},
                            {601, 502}, {602, 801}, {603, 802}, {604, 803}, {2001, 302}};
    for (const auto& [tag, textId] : texts) {
        EXPECT_EQ(table.widget(kAppearanceTag, tag)->text(),
                  JsonManager::getInstance()->getStringWithID(textId))
            << "widget " << tag;
    }
    EXPECT_EQ(table.widget(kAppearanceTag, 401)->text(), "外观设置");
}

TEST(SettingsAppearanceTest, CardBackThreeOverOneChangesEveryFaceDownCardAtOnce) {
    SettingsTable table;
    openAppearance(table);
    expectChosen(table, 701, kBackImages, 0);
    table.tap(kAppearanceTag, 703);

    ASSERT_NE(table.dialog(kAppearanceTag), nullptr);
    expectChosen(table, 701, kBackImages, 2);
    EXPECT_EQ(table.game.store().getIntegerForKey("poker_bg_id"), 203);
    int faceDown = 0;
    for (Poker* poker : table.game.cards()) {
        if (poker->isShowing()) continue;
        EXPECT_EQ(poker->imageFile(), backPicture(203)) << "card " << poker->getID();
        ++faceDown;
    }
    EXPECT_EQ(faceDown, 45);
}

TEST(SettingsAppearanceTest, ANewTableAtOnceAndAChoiceAlreadyMadeWritesNothing) {
    SettingsTable table;
    openAppearance(table);
    // A fresh installation: back 201 and table 101 are the defaults, neither stored.
    table.tap(kAppearanceTag, 701);
    table.tap(kAppearanceTag, 801);
    EXPECT_FALSE(table.game.store().hasKey("poker_bg_id"));
    EXPECT_FALSE(table.game.store().hasKey("background_id"));
    expectChosen(table, 801, kTableImages, 0);

    table.tap(kAppearanceTag, 802);
    expectChosen(table, 801, kTableImages, 1);
    EXPECT_EQ(table.game.store().getIntegerForKey("background_id"), 102);
    EXPECT_NE(table.game.findByImage("background/" + backPicture(102)), nullptr);
    EXPECT_EQ(table.game.findByImage("background/" + backPicture(101)), nullptr);
}

TEST(SettingsAppearanceTest, AStoredIdOutsideTheChoicesShowsNoneOn) {
    SettingsTable table;
    DataManager::getInstance()->setBackgroundWithID(105);
    DataManager::getInstance()->setPokerBgWithID(299);
    openAppearance(table);
    expectChosen(table, 801, kTableImages, -1);
    expectChosen(table, 701, kBackImages, -1);
    table.tap(kAppearanceTag, 803);
    expectChosen(table, 801, kTableImages, 2);
    EXPECT_EQ(table.game.store().getIntegerForKey("background_id"), 103);
}

TEST(SettingsAppearanceTest, TheClearShadeStillKeepsTouchesFromTheSettingsBelow) {
    SettingsTable table;
    openAppearance(table);
    // The settings dialog's sound switch lies outside the appearance panel's buttons but under its shade.
    engine::Node* sound = table.widget(kSettingsTag, 801);
    table.game.tap(sound);
    table.game.wait(table_test::kAnimationTime);
    EXPECT_FALSE(table.game.store().hasKey("music_switch"));
    // A tap outside both panels closes the appearance dialog only.
    table.tapOutside();
    EXPECT_EQ(table.dialog(kAppearanceTag), nullptr);
    EXPECT_NE(table.dialog(kSettingsTag), nullptr);
}

}  // namespace
