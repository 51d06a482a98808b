// The toolbar's settings button and the settings dialog, played through the
// touch dispatcher: the banner while the dialog is open, the captions, the
// on/off pictures by the stored settings, and what each button stores.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "table/MainScene.h"

namespace {

using table_test::kAnimationTime;
using table_test::kHelpTag;
using table_test::kSettingsTag;
using table_test::SettingsTable;

// The fixture's logCount compares whole log lines for equality, so these two texts must match what
// is logged character for character.
constexpr const char* kHideBanner = "D/adTest: desktop hideAds";
constexpr const char* kShowBanner = "D/adTest: desktop showAds";

// One table serves both ways of closing. The log and the list of sound requests keep growing
// across the passes, so the checks compare against counts taken at the start of a pass rather than
// against fixed totals.
TEST(SettingsDialogTest, OpeningSoundsAndHidesTheBannerUntilEitherWayOfClosing) {
    SettingsTable table;
    table.launch();
    struct Case {
        const char* how;
        // A plain function pointer is enough here because the lambdas in the table capture
        // nothing; the fixture is passed in as the argument.
        void (*close)(SettingsTable&);
    };
    const Case cases[] = {
        {"a tap outside the panel", [](SettingsTable& t) { t.tapOutside(); }},
        {"the close button", [](SettingsTable& t) { t.tap(kSettingsTag, 2001); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const size_t sounds = table.game.audio()->requests().size();
        const int hidden = table.logCount(kHideBanner), shown = table.logCount(kShowBanner);
        table.openSettings();
        ASSERT_NE(table.dialog(kSettingsTag), nullptr);
        // An assertion rather than an expectation, because the next line reads the last request
        // and needs the list to be non-empty.
        ASSERT_EQ(table.game.audio()->requests().size(), sounds + 1);
        EXPECT_EQ(table.game.audio()->requests().back().file, "music/illegal.mp3");  // the button sound
        EXPECT_EQ(table.logCount(kHideBanner), hidden + 1);
        // The banner must not come back while the dialog is still open; the show line may be added
        // by the closing step alone.
        EXPECT_EQ(table.logCount(kShowBanner), shown);

        // Both ways of closing wait 0.3 s after their tap, longer than the 0.15 s closing
        // animation, so the dialog can be looked up as gone right afterwards.
        c.close(table);
        EXPECT_EQ(table.dialog(kSettingsTag), nullptr);
        EXPECT_EQ(table.logCount(kShowBanner), shown + 1);
        // No button of the dialog plays a sound.
        EXPECT_EQ(table.game.audio()->requests().size(), sounds + 1);
    }
}

TEST(SettingsDialogTest, CaptionsInTheDeviceLanguageAtTheFootOfEachButton) {
    for (engine::Language language : {engine::Language::English, engine::Language::Chinese}) {
        // The language goes in through the constructor, so a fresh table is built for each one.
        SettingsTable table({640, 960}, language);
        table.launch();
        table.openSettings();
        for (int tag = 701; tag <= 708; ++tag) {
            SCOPED_TRACE("button " + std::to_string(tag));
            engine::Button* button = table.button(kSettingsTag, tag);
            ASSERT_NE(button, nullptr);
            // The caption is a label added as a child of the button, not the button's own title,
            // so it is searched for among the children. It starts as null so that a button without
            // a label fails the assertion below.
            engine::Label* caption = nullptr;
            for (engine::Node* child : button->getChildren()) {
                if (auto* label = dynamic_cast<engine::Label*>(child)) caption = label;
            }
            ASSERT_NE(caption, nullptr);
            // Text ids run parallel to the button tags: 701 takes text 201, 705 takes 205 and 708
            // takes 208.
            EXPECT_EQ(caption->getString(), JsonManager::getInstance()->getStringWithID(201 + tag - 701));
            EXPECT_FALSE(caption->getString().empty());
            EXPECT_EQ(caption->getSystemFontName(), "Arial");
            EXPECT_EQ(caption->getSystemFontSize(), 24);
            EXPECT_EQ(caption->getColor(), engine::Color3B(65, 65, 70));
            // With the anchor at the middle of the bottom edge, the position below is where the
            // text's foot stands: half the button's width across, and 12 units up for buttons 701
            // to 704 or 5 units up for 705 to 708.
            EXPECT_EQ(caption->getAnchorPoint(), engine::Vec2(0.5f, 0));
            EXPECT_EQ(caption->getPosition(),
                      engine::Vec2(button->getContentSize().width / 2, tag <= 704 ? 12 : 5));
            // The caption fits on its button.
            EXPECT_LE(caption->getContentSize().width, button->getContentSize().width);
        }
        // The close button carries its text as its own title, unlike the eight buttons above.
        EXPECT_EQ(table.button(kSettingsTag, 2001)->getTitleText(),
                  JsonManager::getInstance()->getStringWithID(301));
    }
}

TEST(SettingsDialogTest, PicturesFollowTheStoredSettings) {
    struct Case {
        bool sound;
        eFilpMode flip;
        eGestures hand;
        std::vector<std::string> images;  // buttons 801, 701, 702, 703, 704
    };
    // The two cases are opposite in all three settings, so between them the five buttons are seen
    // both on and off.
    const Case cases[] = {
        {true,
         FLIP_ONE_CARD,
         GESTURE_RIGHT_HAND,
         {"ui_res/Bt_Sound_on.png", "ui_res/Bt_SanZhang_off.png", "ui_res/Bt_YiZhang_on.png",
          "ui_res/Bt_Right_on.png", "ui_res/Bt_Left_off.png"}},
        {false,
         FLIP_THREE_CARDS,
         GESTURE_LEFT_HAND,
         {"ui_res/Bt_Sound_off.png", "ui_res/Bt_SanZhang_on.png", "ui_res/Bt_YiZhang_off.png",
          "ui_res/Bt_Right_off.png", "ui_res/Bt_Left_on.png"}},
    };
    for (const Case& c : cases) {
        SettingsTable table;
        // The settings are written before the launch and without touching a button, so the
        // pictures checked are the ones the dialog chooses when it opens, not ones changed by a
        // tap.
        DataManager::getInstance()->setMusicSwitch(c.sound);
        DataManager::getInstance()->setFlipMode(c.flip);
        DataManager::getInstance()->setGesture(c.hand);
        table.launch();
        table.openSettings();
        // The order must match the images in the cases, sound switch first, since the two lists
        // are paired by index.
        const int tags[] = {801, 701, 702, 703, 704};
        for (size_t i = 0; i < std::size(tags); ++i)
            EXPECT_EQ(table.image(kSettingsTag, tags[i]), c.images[i]);
    }
}

TEST(SettingsDialogTest, AModeAlreadyChosenWritesNothing) {
    SettingsTable table;
    table.launch();  // a fresh installation: draw one, right hand, neither key stored
    table.openSettings();
    table.tap(kSettingsTag, 702);
    table.tap(kSettingsTag, 703);
    // Asking for the key itself tells a default from a stored value; reading the mode would give
    // the same answer in both cases.
    EXPECT_FALSE(table.game.store().hasKey("flip_mode"));
    EXPECT_FALSE(table.game.store().hasKey("gesture_mode"));
    EXPECT_EQ(table.image(kSettingsTag, 702), "ui_res/Bt_YiZhang_on.png");
    EXPECT_EQ(table.image(kSettingsTag, 703), "ui_res/Bt_Right_on.png");
}

TEST(SettingsDialogTest, DrawModeButtonsSwitchBothWays) {
    SettingsTable table;
    table.launch();
    table.openSettings();
    table.tap(kSettingsTag, 701);
    EXPECT_EQ(DataManager::getInstance()->getFlipMode(), FLIP_THREE_CARDS);
    EXPECT_EQ(table.image(kSettingsTag, 701), "ui_res/Bt_SanZhang_on.png");
    EXPECT_EQ(table.image(kSettingsTag, 702), "ui_res/Bt_YiZhang_off.png");
    // A second tap on the chosen mode must leave it chosen: the two buttons work as a pair of
    // choices, not as toggles.
    table.tap(kSettingsTag, 701);  // already chosen
    EXPECT_EQ(DataManager::getInstance()->getFlipMode(), FLIP_THREE_CARDS);
    table.tap(kSettingsTag, 702);
    EXPECT_EQ(DataManager::getInstance()->getFlipMode(), FLIP_ONE_CARD);
    EXPECT_EQ(table.image(kSettingsTag, 701), "ui_res/Bt_SanZhang_off.png");
    EXPECT_EQ(table.image(kSettingsTag, 702), "ui_res/Bt_YiZhang_on.png");
}

TEST(SettingsDialogTest, LeftHandMovesTheTopRowWhileTheDialogIsOpen) {
    SettingsTable table;
    table.launch();
    const float width = table.game.table()->getWinSize().width;
    // Places are noted under the right hand, before the dialog opens, to serve as the reference
    // for both switches.
    const engine::Vec2 stockBefore = table.game.slot(0)->getPosition();
    const engine::Vec2 columnBefore = table.game.slot(6)->getPosition();
    table.openSettings();
    table.tap(kSettingsTag, 704);

    ASSERT_NE(table.dialog(kSettingsTag), nullptr);
    // The fallback of -1 is neither hand's value, so a missing key cannot pass for a stored 1 here
    // or for the stored 0 after switching back.
    EXPECT_EQ(table.game.store().getIntegerForKey("gesture_mode", -1), 1);
    EXPECT_EQ(table.image(kSettingsTag, 703), "ui_res/Bt_Right_off.png");
    EXPECT_EQ(table.image(kSettingsTag, 704), "ui_res/Bt_Left_on.png");
    // The stock is mirrored across the window: at a width of 640, a stock at x 500 would move to
    // 140. The column slot checked next stays where it was.
    EXPECT_NEAR(table.game.slot(0)->getPositionX(), width - stockBefore.x, 1e-3);
    EXPECT_EQ(table.game.slot(6)->getPosition(), columnBefore);

    table.tap(kSettingsTag, 703);
    EXPECT_EQ(table.game.store().getIntegerForKey("gesture_mode", -1), 0);
    EXPECT_NEAR(table.game.slot(0)->getPositionX(), stockBefore.x, 1e-3);
    EXPECT_EQ(table.image(kSettingsTag, 703), "ui_res/Bt_Right_on.png");
}

// The hand switched while a draw still lands: the drawn cards end where the
// new hand puts the waste, fanned as always, and the next draw plays on.
TEST(SettingsDialogTest, ADrawLandingWhenTheHandChangesEndsOnTheNewWaste) {
    for (eFilpMode mode : {FLIP_ONE_CARD, FLIP_THREE_CARDS}) {
        SCOPED_TRACE(mode == FLIP_ONE_CARD ? "one card" : "three cards");
        SettingsTable table;
        DataManager::getInstance()->setFlipMode(mode);
        table.launch();
        table_test::GameHarness& game = table.game;
        MainScene* scene = game.table();
        // The first draw gets half a second to land, so the waste already holds cards when the
        // second one starts. From there the taps go straight to the harness, because the fixture's
        // openSettings and tap wait 0.3 s each, in which the draw could land.
        game.tap(scene->getBeganVector().front());
        game.wait(0.5f);
        game.tap(scene->getBeganVector().front());
        game.tap(game.findByImage("ui_res/Bt_Set.png"));
        // This guards the premise of the test: with the draw already landed, the checks below
        // could pass without trying the case at all.
        ASSERT_TRUE(scene->isDrawLanding()) << "the hand changes while the draw flies";
        game.tap(table.widget(kSettingsTag, 704));
        ASSERT_EQ(DataManager::getInstance()->getGesture(), GESTURE_LEFT_HAND);
        game.wait(0.5f);

        const std::vector<BasePoker*> waste = scene->getDealVector();
        // Two draws of one card make 2, two draws of three make 6.
        ASSERT_EQ(waste.size(), mode == FLIP_ONE_CARD ? 2u : 6u);
        // Asked for after the switch, so this is the waste's place for the left hand.
        const engine::Vec2 slot = scene->getEmptyPosition(BasePoker::kWasteSlot);
        const int count = static_cast<int>(waste.size());
        for (int i = 0; i < count; ++i) {
            // With 2 cards the places are 0 and 1. With 6 cards the first four share place 0, the
            // fifth takes 1 and the sixth takes 2.
            const int place = std::max(0, i - std::max(0, count - 3));  // left, middle, right
            // The middle place lies on the slot itself, with left and right one fan step to either
            // side: place 0 gives minus one step, place 2 plus one.
            const engine::Vec2 expected = slot + engine::Vec2(scene->getDealSpace() * (place - 1), 0);
            EXPECT_NEAR(waste[static_cast<size_t>(i)]->getPositionX(), expected.x, 1e-3) << "card " << i;
            EXPECT_NEAR(waste[static_cast<size_t>(i)]->getPositionY(), expected.y, 1e-3) << "card " << i;
        }
        EXPECT_EQ(scene->validate(), "");
        EXPECT_TRUE(waste.back()->isTouchEnabled());
        EXPECT_TRUE(scene->getBeganVector().front()->isTouchEnabled()) << "the stock takes the next draw";
    }
}

TEST(SettingsDialogTest, SoundThreeTimesEndsOff) {
    SettingsTable table;
    table.launch();
    table.openSettings();
    // The sound starts on in a fresh store, so the first tap turns it off and an odd number of
    // taps ends off.
    const std::string expected[] = {"ui_res/Bt_Sound_off.png", "ui_res/Bt_Sound_on.png",
                                    "ui_res/Bt_Sound_off.png"};
    for (const std::string& image : expected) {
        table.tap(kSettingsTag, 801);
        EXPECT_EQ(table.image(kSettingsTag, 801), image);
    }
    EXPECT_FALSE(DataManager::getInstance()->getMusicSwitch());
    // Sound off: the settings button itself is silent now.
    table.tapOutside();
    // Counted after the dialog is closed, so just the reopening is measured. Silence here means
    // that no request is made at all, not that one is made and muted.
    const size_t sounds = table.game.audio()->requests().size();
    table.openSettings();
    EXPECT_EQ(table.game.audio()->requests().size(), sounds);
}

TEST(SettingsDialogTest, HelpOpensOnceAndAgainAfterClosing) {
    SettingsTable table;
    table.launch();
    table.openSettings();
    table.tap(kSettingsTag, 705);
    table.tap(kSettingsTag, 705);  // lands on the help dialog, which lies on top
    // Help dialogs are counted, since a lookup by tag returns a single one and would hide a second
    // copy opened over the first.
    EXPECT_EQ(table.dialogCount(kHelpTag), 1);
    table.tap(kHelpTag, 2001);
    EXPECT_EQ(table.dialogCount(kHelpTag), 0);
    ASSERT_NE(table.dialog(kSettingsTag), nullptr);  // the settings dialog is in front again
    table.tap(kSettingsTag, 705);
    EXPECT_EQ(table.dialogCount(kHelpTag), 1);
}

TEST(SettingsDialogTest, ShareAndRateGoToTheBridge) {
    SettingsTable table;
    table.launch();
    table.openSettings();
    // The number of log lines is the measure for the share button: a call that logged anything
    // would make it grow.
    const size_t lines = table.game.log().size();
    table.tap(kSettingsTag, 707);  // the link share does nothing on this platform
    EXPECT_EQ(table.game.log().size(), lines);
    table.tap(kSettingsTag, 708);
    EXPECT_TRUE(table.game.logged("D/adTest: desktop rate: no link configured"));
    EXPECT_NE(table.dialog(kSettingsTag), nullptr);
}

// After the deal the table has the dialog's pictures decoded by the workers and
// taken a step a frame, so the first opening of a process decodes nothing in
// its frames (drawn onto a frame surface, as the headless host draws).
TEST(SettingsDialogTest, TheFirstOpeningDecodesNoPicture) {
    SettingsTable table;
    // The surface has the size of the fixture's default frame, 640 by 1136. The software renderer
    // draws into it, so no window is needed.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(frame);
    auto renderer = std::make_unique<engine::Renderer>(sdl, frame);
    // Set before the launch, so that a renderer is in place when the pictures are readied after
    // the deal.
    engine::Engine::getInstance().setRenderer(renderer.get());
    table.launch();
    // However long the workers take: the readying ends once each picture is taken.
    for (int i = 0; i < 60 * 60 && table.game.table()->isScheduled(MainScene::kPrepareLaterPicturesKey); ++i)
        table.game.step();
    // The loop above also stops after 3600 steps, so this check tells a finished readying from one
    // that ran out of steps.
    EXPECT_FALSE(table.game.table()->isScheduled(MainScene::kPrepareLaterPicturesKey));

    // The counter is static and includes the pictures decoded so far, so it is read after the
    // readying and compared for no change.
    const uint64_t decoded = engine::Texture::decodedCount();
    table.openSettings();
    EXPECT_NE(table.dialog(kSettingsTag), nullptr);
    EXPECT_EQ(engine::Texture::decodedCount(), decoded);

    // Taken down in the reverse order of setting up: the engine drops its pointer before the
    // wrapper is destroyed, the wrapper goes before the SDL renderer it was given, and that
    // renderer goes before the surface it draws on.
    engine::Engine::getInstance().setRenderer(nullptr);
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(frame);
}

}  // namespace
