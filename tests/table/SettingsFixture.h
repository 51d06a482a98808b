// Support for the settings tests: a launched, dealt table and the dialogs the
// toolbar's settings button opens, played through the touch dispatcher. The
// dialogs are found on the running scene by their tags, their widgets by tag
// inside them; every tap is followed by time for the dialogs' animations.
#pragma once

#include <string>

#include "GameHarness.h"
#include "engine/readers/LayoutReader.h"
#include "engine/ui/Button.h"

namespace table_test {

// The dialogs' tags on the running scene.
inline constexpr int kSettingsTag = 101;
inline constexpr int kHelpTag = 102;
inline constexpr int kAppearanceTag = 103;

// Longer than a dialog's opening (0.06 s) or closing (0.15 s) animation.
inline constexpr float kAnimationTime = 0.3f;

class SettingsTable {
  public:
    explicit SettingsTable(engine::Size frame = {640, 1136},
                           engine::Language language = engine::Language::English)
        : game(frame, language) {}

    // Launches (after the test wrote its store values) and waits for the deal.
    void launch() {
        game.launch();
        ASSERT_TRUE(game.waitForDeal());
    }

    engine::Node* dialog(int tag) const { return game.scene()->getChildByTag(tag); }
    int dialogCount(int tag) const {
        int count = 0;
        for (engine::Node* child : game.scene()->getChildren()) count += child->getTag() == tag;
        return count;
    }
    engine::Node* widget(int dialogTag, int tag) const {
        engine::Node* open = dialog(dialogTag);
        return open ? engine::findByTag(open, tag) : nullptr;
    }
    engine::Button* button(int dialogTag, int tag) const {
        return dynamic_cast<engine::Button*>(widget(dialogTag, tag));
    }
    std::string image(int dialogTag, int tag) const {
        engine::Node* found = widget(dialogTag, tag);
        return found ? found->imageFile() : "(no widget " + std::to_string(tag) + ")";
    }

    // The toolbar's settings button.
    void openSettings() {
        game.tap(game.findByImage("ui_res/Bt_Set.png"));
        game.wait(kAnimationTime);
    }
    // Taps a widget of an open dialog and lets the animations run.
    void tap(int dialogTag, int tag) {
        engine::Node* target = widget(dialogTag, tag);
        ASSERT_NE(target, nullptr) << "widget " << tag << " of dialog " << dialogTag;
        game.tap(target);
        game.wait(kAnimationTime);
    }
    // A point of the window outside every dialog panel (above them, below the top bar).
    void tapOutside() {
        game.tap(engine::Vec2(game.table()->getWinSize().width / 2, game.table()->getWinSize().height - 8));
        game.wait(kAnimationTime);
    }
    int logCount(const std::string& line) const {
        int count = 0;
        for (const std::string& written : game.log()) count += written == line;
        return count;
    }

    GameHarness game;
};

}  // namespace table_test
