// One player's way through the settings: draw three, the left hand, the
// second card back and the third table chosen in the dialogs, a draw from
// the stock, the application sent to the background and launched again.
// The new launch shows the table as chosen and keeps drawing three.
#include <gtest/gtest.h>

#include <string>

#include "SettingsFixture.h"
#include "data/JsonManager.h"
#include "engine/core/Application.h"

namespace {

using table_test::kAnimationTime;
using table_test::kAppearanceTag;
using table_test::kSettingsTag;
using table_test::SettingsTable;

void drawFromTheStock(SettingsTable& table) {
    ASSERT_FALSE(table.game.table()->getBeganVector().empty());
    table.game.tap(table.game.table()->getBeganVector().front());
    ASSERT_TRUE(table.game.settle());
}

TEST(SettingsRelaunchTest, ChoicesMadeInTheDialogsHoldAcrossARelaunch) {
    SettingsTable table;
    table.launch();
    const float width = table.game.table()->getWinSize().width;
    const float rightHandStockX = table.game.slot(0)->getPositionX();

    table.openSettings();
    table.tap(kSettingsTag, 701);  // draw three
    table.tap(kSettingsTag, 704);  // left hand
    table.tap(kSettingsTag, 706);  // appearance
    table.tap(kAppearanceTag, 702);
    table.tap(kAppearanceTag, 803);
    table.tap(kAppearanceTag, 2001);
    ASSERT_EQ(table.dialog(kAppearanceTag), nullptr);
    table.tap(kSettingsTag, 2001);
    ASSERT_EQ(table.dialog(kSettingsTag), nullptr);

    drawFromTheStock(table);
    ASSERT_EQ(table.game.table()->getDealVector().size(), 3u);
    engine::Application::getInstance()->applicationDidEnterBackground();

    table.game.relaunch();
    table.game.wait(kAnimationTime);
    MainScene* scene = table.game.table();
    ASSERT_NE(scene, nullptr);
    JsonManager* json = JsonManager::getInstance();
    EXPECT_NE(table.game.findByImage("background/" + json->getExteriorWithID(103)->resources), nullptr);
    EXPECT_NEAR(table.game.slot(0)->getPositionX(), width - rightHandStockX, 1e-3);  // the stock on the left
    EXPECT_LT(table.game.slot(0)->getPositionX(), width / 2);
    int faceDown = 0;
    for (Poker* poker : table.game.cards()) {
        if (poker->isShowing()) continue;
        EXPECT_EQ(poker->imageFile(), json->getExteriorWithID(202)->resources) << "card " << poker->getID();
        ++faceDown;
    }
    EXPECT_GT(faceDown, 0);
    ASSERT_EQ(scene->getDealVector().size(), 3u);

    drawFromTheStock(table);
    EXPECT_EQ(table.game.table()->getDealVector().size(), 6u);
}

}  // namespace
