// The help dialog opened from the settings dialog: its fixed strings, the
// pages of the device language, and reading all of both pages by dragging
// the text area on every layout; a help table without a page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SettingsFixture.h"
#include "data/JsonManager.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"

namespace {

using table_test::GameHarness;
using table_test::kHelpTag;
using table_test::kSettingsTag;
using table_test::SettingsTable;

constexpr int kTitle = 401;
constexpr int kPageOne = 501;
constexpr int kPageTwo = 502;
constexpr int kTextArea = 601;
constexpr int kBack = 2001;

// The node's content rectangle in design points of the window.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({size.width, size.height});
    return {low, {high.x - low.x, high.y - low.y}};
}

void openHelp(SettingsTable& table) {
    table.launch();
    table.openSettings();
    table.tap(kSettingsTag, 705);
    ASSERT_NE(table.dialog(kHelpTag), nullptr);
}

// Drags inside the text area, `times` strokes of `distance` points (up > 0).
void scroll(SettingsTable& table, float distance, int times) {
    const engine::Vec2 centre = GameHarness::centreOf(table.widget(kHelpTag, kTextArea));
    for (int i = 0; i < times; ++i) {
        table.game.drag(centre - engine::Vec2(0, distance / 2), centre + engine::Vec2(0, distance / 2), 8);
    }
}

TEST(SettingsHelpTest, FixedTitleAndBackInEveryLanguageAndThePagesOfTheDevice) {
    for (engine::Language language : {engine::Language::English, engine::Language::Chinese}) {
        SettingsTable table({640, 1136}, language);
        openHelp(table);
        EXPECT_EQ(table.widget(kHelpTag, kTitle)->text(), "Help");
        EXPECT_EQ(table.button(kHelpTag, kBack)->getTitleText(), "返回");
        const std::string folder = language == engine::Language::English ? "English_Json/" : "Chinese_Json/";
        EXPECT_EQ(JsonManager::getInstance()->getJsonPath(), folder);
        EXPECT_EQ(table.widget(kHelpTag, kPageOne)->text(),
                  JsonManager::getInstance()->getHelpStringWithID(1));
        EXPECT_EQ(table.widget(kHelpTag, kPageTwo)->text(),
                  JsonManager::getInstance()->getHelpStringWithID(2));
        EXPECT_FALSE(table.widget(kHelpTag, kPageTwo)->text().empty());
    }
}

TEST(SettingsHelpTest, BothPagesWrapAndDragIntoViewOnEveryLayout) {
    for (engine::Size frame : {engine::Size{640, 1136}, engine::Size{640, 960}, engine::Size{768, 1024}}) {
        for (engine::Language language : {engine::Language::English, engine::Language::Chinese}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)) +
                         (language == engine::Language::English ? " en" : " zh"));
            SettingsTable table(frame, language);
            openHelp(table);
            const engine::Rect area = worldBox(table.widget(kHelpTag, kTextArea));
            const engine::Rect window{{0, 0}, table.game.table()->getWinSize()};
            // The panel, and so the text area, lies inside the window.
            EXPECT_TRUE(window.containsPoint(area.origin));
            EXPECT_TRUE(window.containsPoint({area.getMaxX(), area.getMaxY()}));
            engine::Node* first = table.widget(kHelpTag, kPageOne);
            engine::Node* last = table.widget(kHelpTag, kPageTwo);
            for (engine::Node* page : {first, last}) {
                EXPECT_GE(worldBox(page).getMinX(), area.getMinX());
                EXPECT_LE(worldBox(page).getMaxX(), area.getMaxX());
            }
            // The first page begins at the top; the rest is below the area, to be dragged up.
            EXPECT_LE(worldBox(first).getMaxY(), area.getMaxY());
            EXPECT_GT(worldBox(first).getMaxY(), area.getMaxY() - 40);
            EXPECT_LT(worldBox(last).getMinY(), area.getMinY());

            scroll(table, 300, 8);
            ASSERT_NE(table.dialog(kHelpTag), nullptr);  // dragging does not close the dialog
            // Pushed as far as it goes: the end of the last page shows, just above the area's foot.
            EXPECT_GE(worldBox(last).getMinY(), area.getMinY());
            EXPECT_LT(worldBox(last).getMinY(), area.getMinY() + 40);

            scroll(table, -300, 8);
            EXPECT_LE(worldBox(first).getMaxY(), area.getMaxY());
            EXPECT_GT(worldBox(first).getMaxY(), area.getMaxY() - 40);
        }
    }
}

// The Chinese pages as they are laid out on every layout: no line ends on an
// opening bracket, none begins with closing punctuation.
TEST(SettingsHelpTest, ChineseLinesKeepBracketsAndPunctuationWithTheirText) {
    const std::u32string opening = U"（「《“", closing = U"）」》”，。、；：！？";
    for (engine::Size frame : {engine::Size{640, 1136}, engine::Size{640, 960}, engine::Size{768, 1024}}) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
        SettingsTable table(frame, engine::Language::Chinese);
        openHelp(table);
        for (int tag : {kPageOne, kPageTwo}) {
            auto* page = dynamic_cast<engine::Text*>(table.widget(kHelpTag, tag));
            ASSERT_NE(page, nullptr);
            const engine::Label* label = page->getLabel();
            ASSERT_GT(label->getWrapWidth(), 0);
            const engine::FontPair fonts =
                engine::fontsFor(label->getSystemFontName(), int(std::lround(label->getSystemFontSize())));
            const engine::TextLayout layout(page->getString(), fonts, label->getWrapWidth());
            ASSERT_GT(layout.lines().size(), 3u);
            for (const engine::GlyphRange& line : layout.lines()) {
                if (line.first == line.second) continue;
                std::string shown;
                for (size_t i = line.first; i < line.second; ++i)
                    engine::appendUtf8(shown, layout.glyphs()[i].code);
                EXPECT_EQ(closing.find(layout.glyphs()[line.first].code), std::u32string::npos) << shown;
                EXPECT_EQ(opening.find(layout.glyphs()[line.second - 1].code), std::u32string::npos) << shown;
            }
        }
    }
}

TEST(SettingsHelpTest, AShortDragMovesTheTextWithTheFinger) {
    SettingsTable table;
    openHelp(table);
    engine::Node* first = table.widget(kHelpTag, kPageOne);
    const float top = worldBox(first).getMaxY();
    scroll(table, 120, 1);
    EXPECT_NEAR(worldBox(first).getMaxY(), top + 120, 0.5f);
    scroll(table, -50, 1);
    EXPECT_NEAR(worldBox(first).getMaxY(), top + 70, 0.5f);
}

TEST(SettingsHelpTest, AMissingPageIsLeftOutAndTheOtherTakesItsPlace) {
    SettingsTable table;
    table.launch();
    table.openSettings();
    // A help table with page 2 only.
    JsonManager::getInstance()->resetForTests();
    ASSERT_TRUE(JsonManager::getInstance()->loadTableFromString(
        JsonManager::Table::Help, R"([{"id": 2, "text": "Only the second page."}])"));
    table.tap(kSettingsTag, 705);
    ASSERT_NE(table.dialog(kHelpTag), nullptr);
    const engine::Rect area = worldBox(table.widget(kHelpTag, kTextArea));
    engine::Node* missing = table.widget(kHelpTag, kPageOne);
    engine::Node* shown = table.widget(kHelpTag, kPageTwo);
    EXPECT_FALSE(missing->isVisible());
    EXPECT_EQ(missing->text(), "");
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), "Only the second page.");
    EXPECT_LE(worldBox(shown).getMaxY(), area.getMaxY());
    EXPECT_GT(worldBox(shown).getMaxY(), area.getMaxY() - 40);
    // Nothing to scroll: a drag leaves the page where it is.
    const float top = worldBox(shown).getMaxY();
    scroll(table, 200, 1);
    EXPECT_EQ(worldBox(shown).getMaxY(), top);
}

TEST(SettingsHelpTest, ClosingByAnOutsideTapLeavesTheSettingsDialogOpen) {
    SettingsTable table;
    openHelp(table);
    table.tapOutside();
    EXPECT_EQ(table.dialog(kHelpTag), nullptr);
    EXPECT_NE(table.dialog(kSettingsTag), nullptr);
}

}  // namespace
