// The table as it is built: slot centres for each layout and hand, what the
// three ways to start leave on the table, the labels, the toolbar and the
// start panel, all read from the scene and driven through the touch dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "GameHarness.h"
#include "data/DataManager.h"
#include "engine/scene/Label.h"
#include "engine/ui/Layout.h"

namespace {

using table_test::GameHarness;

// Margin runs from the table's side edge to the centre of the nearest slot and pitch from one
// column centre to the next; top and row are the centre heights of the upper row and of the seven
// columns. The negative hide and show spaces step down a column, under a face-down and a face-up
// card, and the deal space steps sideways along the waste.
struct LayoutCase {
    const char* name;
    engine::Size frame;
    bool leftHand;
    float margin, pitch, top, row, hideSpace, showSpace, dealSpace;
};

// The constants of each design height, both hands.
const LayoutCase kLayouts[] = {
    {"1136 right", {640, 1136}, false, 58, 87.17f, 920, 784, -17, -40, 40},
    {"1136 left", {640, 1136}, true, 58, 87.17f, 920, 784, -17, -40, 40},
    {"960 right", {640, 960}, false, 58, 87.17f, 744, 608, -17, -40, 40},
    {"960 left", {640, 960}, true, 58, 87.17f, 744, 608, -17, -40, 40},
    {"1024 right", {768, 1024}, false, 70, 104.5f, 812, 671, -12, -37, 37},
    {"1024 left", {768, 1024}, true, 70, 104.5f, 812, 671, -12, -37, 37},
};

// Holds no state: each test builds its own harness from the row it is given, so every layout and
// hand starts from a fresh table.
class SlotCentreTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SlotCentreTest, SlotsSitWhereTheLayoutPutsThem) {
    const LayoutCase& c = GetParam();
    GameHarness game(c.frame);
    // The hand is set after the harness exists and before the launch, so that the table is built
    // for that hand from the start.
    DataManager::getInstance()->setGesture(c.leftHand ? GESTURE_LEFT_HAND : GESTURE_RIGHT_HAND);
    game.launch();
    const float width = c.frame.width == 768 ? 768 : 640;
    // Only the upper row depends on the hand. With a margin of 58 on a width of 640 the stock
    // centre is at 58 for the left hand and at 640 - 58 = 582 for the right.
    auto topX = [&](float fromEdge) { return c.leftHand ? fromEdge : width - fromEdge; };
    // The order of this list is the slot index: 0 the stock, 1 the waste one and a half pitches
    // further in, 2 to 5 the foundations, 6 to 12 the columns. For the right hand on 640 the waste
    // comes to 640 - (58 + 130.755) = 451.245.
    std::vector<engine::Vec2> expected = {{topX(c.margin), c.top}, {topX(c.margin + 1.5f * c.pitch), c.top}};
    for (int k = 0; k < 4; ++k) expected.push_back({topX(c.margin + (3 + k) * c.pitch), c.top});
    // The columns run from left to right for both hands, so these x values bypass the mirroring:
    // the last one is 58 + 6 * 87.17 = 581.02 either way.
    for (int k = 0; k < 7; ++k) expected.push_back({c.margin + k * c.pitch, c.row});
    for (int slot = 0; slot < 13; ++slot) {
        EmptyPoker* slotNode = game.slot(slot);
        ASSERT_NE(slotNode, nullptr) << "slot " << slot;
        EXPECT_NEAR(slotNode->getPositionX(), expected[slot].x, 0.01) << c.name << " slot " << slot;
        EXPECT_NEAR(slotNode->getPositionY(), expected[slot].y, 0.01) << c.name << " slot " << slot;
    }
    MainScene* table = game.table();
    EXPECT_EQ(table->getHideSpace(), c.hideSpace);
    EXPECT_EQ(table->getShowSpace(), c.showSpace);
    EXPECT_EQ(table->getDealSpace(), c.dealSpace);
    // Each stock card is shifted by this much from the one beneath it. The sideways part changes
    // sign with the hand, the upward part does not.
    EXPECT_EQ(table->getBeganSpace(), engine::Vec2(c.leftHand ? -0.2f : 0.2f, 0.2f));
    // This is the distance between the waste centres of the two hands, so it is the same for both:
    // on 640 it is 451.245 - 188.755 = 262.49, which equals 640 - 116 - 261.51.
    EXPECT_NEAR(table->getDealMirrorX(), width - 2 * c.margin - 3 * c.pitch, 0.01);
}

// Shared edges count as covered, so a rectangle covers itself.
bool covers(const engine::Rect& outer, const engine::Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && outer.getMaxX() >= inner.getMaxX() &&
           outer.getMinY() <= inner.getMinY() && outer.getMaxY() >= inner.getMaxY();
}

// The mask that keeps taps off the stock while a draw lands lies over the
// stock itself, in every layout and hand, also after the hand is changed.
TEST_P(SlotCentreTest, TheDrawMaskCoversTheStock) {
    const LayoutCase& c = GetParam();
    GameHarness game(c.frame);
    DataManager* data = DataManager::getInstance();
    data->setGesture(c.leftHand ? GESTURE_LEFT_HAND : GESTURE_RIGHT_HAND);
    game.launch();
    // The stock has to be dealt first, otherwise the loop over its cards below would have nothing
    // to check.
    ASSERT_TRUE(game.waitForDeal());
    MainScene* table = game.table();
    // The first round checks the table as launched. The second stores the other hand and applies
    // it to the running table, so a mask left at its old side would show up here.
    for (bool switched : {false, true}) {
        if (switched) {
            data->setGesture(c.leftHand ? GESTURE_RIGHT_HAND : GESTURE_LEFT_HAND);
            data->updateGesture();
        }
        // Read afresh in each round, because the change of hand moves the stock to the other side.
        const engine::Rect mask = table->getFlipMask()->getBoundingBox();
        EXPECT_TRUE(covers(mask, game.slot(0)->getBoundingBox())) << c.name << " switched " << switched;
        for (BasePoker* poker : table->getBeganVector())
            EXPECT_TRUE(covers(mask, poker->getBoundingBox())) << c.name << " card " << poker->getID();
    }
}

// Test names in the framework may hold only letters, digits and underscores, so "1136 right"
// becomes "1136_right".
std::string layoutName(const ::testing::TestParamInfo<LayoutCase>& param) {
    std::string name = param.param.name;
    for (char& ch : name) ch = ch == ' ' ? '_' : ch;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, SlotCentreTest, ::testing::ValuesIn(kLayouts), layoutName);

// Written as plain numbers rather than through the margin and pitch formula, so that an error in
// the formula of the parameterised test cannot hide here as well. The numbers are rounded, hence
// the tolerance of 0.1: the second column is 58 + 87.17 = 145.17 against 145.2.
TEST(TableLayout, KnownPlacesOfThePhoneAndTabletLayouts) {
    {
        GameHarness game;
        game.launch();
        EXPECT_EQ(game.slot(0)->getPosition(), engine::Vec2(582, 920));
        EXPECT_NEAR(game.slot(1)->getPositionX(), 451.2, 0.1);
        const float foundations[] = {320.5f, 233.3f, 146.2f, 59.0f};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(game.slot(2 + k)->getPositionX(), foundations[k], 0.1);
        const float columns[] = {58, 145.2f, 232.3f, 319.5f, 406.7f, 493.9f, 581.0f};
        for (int k = 0; k < 7; ++k) EXPECT_NEAR(game.slot(6 + k)->getPositionX(), columns[k], 0.1);
    }
    {
        GameHarness game({768, 1024});
        game.launch();
        // The seventh tablet column: 70 + 6 * 104.5 = 697.
        EXPECT_NEAR(game.slot(12)->getPositionX(), 697, 0.01);
    }
}

// The table of a launch that is neither the first nor has a saved game.
class LaterLaunchTest : public ::testing::Test {
  protected:
    // The harness is a member and therefore already constructed when this runs, while the launch
    // is left to each test. Score and moves start away from zero so that a test can tell whether
    // the launch resets them.
    void SetUp() override {
        DataManager::getInstance()->setFirstEnterGame(false);
        DataManager::getInstance()->setCurScore(35);
        DataManager::getInstance()->setCurMoveTimes(12);
    }
    GameHarness _game;
};

TEST_F(LaterLaunchTest, ShowsAnEmptyTableWithZeroedCounters) {
    _game.launch();
    EXPECT_TRUE(_game.cards().empty());
    EXPECT_FALSE(_game.table()->isRunning());
    EXPECT_EQ(DataManager::getInstance()->getCurScore(), 0);
    EXPECT_EQ(DataManager::getInstance()->getCurMoveTimes(), 0);
    ASSERT_NE(_game.findByText("00:00"), nullptr);
    // The stock slot has to answer even without cards, because a tap on it is what recycles the
    // waste.
    EXPECT_EQ(_game.slot(0)->isTouchEnabled(), true) << "only the stock slot takes touches";
    for (int slot = 1; slot < 13; ++slot) EXPECT_FALSE(_game.slot(slot)->isTouchEnabled()) << slot;
    EXPECT_FALSE(_game.table()->getStartLayout()->isVisible());
}

TEST_F(LaterLaunchTest, LabelsSitOnOneLineBelowTheTop) {
    _game.launch();
    MainScene* table = _game.table();
    // The labels are gathered in child order, and the checks by index below depend on it: 0 is the
    // score caption and 1 the score value.
    std::vector<engine::Label*> labels;
    for (engine::Node* child : table->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) labels.push_back(label);
    }
    ASSERT_EQ(labels.size(), 6u);
    // The upper edge of the row lies 110 below the top of the window, so the centre is half a
    // label height lower still. A label 40 high would be centred at 1136 - 110 - 20 = 1006.
    const float y0 = 1136 - 110 - labels[0]->getContentSize().height / 2;
    for (engine::Label* label : labels) {
        EXPECT_FLOAT_EQ(label->getPositionY(), y0) << label->getString();
        // One size for the row, at most the labels' own, smaller where the widest values need it.
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), labels[0]->getSystemFontSize());
        EXPECT_LE(label->getSystemFontSize(), 32);
        EXPECT_GE(label->getSystemFontSize(), 24);
    }
    EXPECT_FLOAT_EQ(labels[0]->getPositionX(), 32);
    // The score value follows its caption; the time is mirrored at the right edge.
    EXPECT_FLOAT_EQ(labels[1]->getPositionX(), 32 + labels[0]->getContentSize().width + 5);
    EXPECT_EQ(labels[1]->getString(), "0");
    engine::Node* time = _game.findByText("00:00");
    ASSERT_NE(time, nullptr);
    // The anchor at x = 1 makes this the right edge of the text, 640 - 32 = 608, so a longer time
    // grows to the left and keeps the margin.
    EXPECT_FLOAT_EQ(time->getPositionX(), 608);
    EXPECT_EQ(time->getAnchorPoint(), engine::Vec2(1, 0.5f));
}

// The score, moves and time row at the widest values of a long game, reached
// by play (a draw, a tick of the clock), in both languages on every layout:
// its six labels lie in the window, none overlapping another.
TEST(TableLayout, TheCountersNeverOverlapAtTheirWidestValues) {
    // The numbers are what the game is started with, the strings what it shows after one draw and
    // one tick of the clock.
    struct Values {
        int score, moves, seconds;
        const char* movesShown;
        const char* timeShown;
    };
    // One more second turns 359998 into 359999 = 5999 * 60 + 59, shown as 5999:59, and 5999 into
    // 6000, shown as 100:00. Minutes are not carried over into hours.
    const Values values[] = {
        {99999, 99998, 359998, "99999", "5999:59"},
        {1234, 1233, 5999, "1234", "100:00"},
    };
    for (engine::Size frame : {engine::Size{640, 1136}, engine::Size{640, 960}, engine::Size{768, 1024}}) {
        for (engine::Language language : {engine::Language::English, engine::Language::Chinese}) {
            for (const Values& v : values) {
                SCOPED_TRACE(std::to_string(int(frame.height)) +
                             (language == engine::Language::English ? " en " : " zh ") + v.timeShown);
                GameHarness game(frame, language);
                table_test::Position position;
                // One card in the stock is enough: drawing it is the counted move that takes 99998
                // to 99999.
                position.piles[0] = table_test::down({table_test::card(table_test::kHearts, 1)});
                position.fillRest();
                table_test::writeSavedGame(position, v.score, v.moves);
                // The play time is not among the arguments of the saved game, so it is stored
                // separately, still before the launch that restores it.
                DataManager::getInstance()->setCurPlayTime(v.seconds);
                game.launch();
                game.settle();
                game.tap(game.table()->getBeganVector().front());
                // A little over a second, long enough for the clock to tick. The exact time text
                // asserted below needs one tick, no more and no fewer.
                game.wait(1.2f);
                ASSERT_NE(game.findByText(v.movesShown), nullptr);
                ASSERT_NE(game.findByText(v.timeShown), nullptr);

                std::vector<engine::Label*> labels;
                for (engine::Node* child : game.table()->getChildren()) {
                    if (auto* label = dynamic_cast<engine::Label*>(child)) labels.push_back(label);
                }
                ASSERT_EQ(labels.size(), 6u);
                const float width = game.table()->getWinSize().width;
                for (size_t a = 0; a < labels.size(); ++a) {
                    const engine::Rect box = labels[a]->getBoundingBox();
                    EXPECT_GE(box.getMinX(), 0) << labels[a]->getString();
                    EXPECT_LE(box.getMaxX(), width) << labels[a]->getString();
                    // Starting at a + 1 compares each pair once, which makes 15 pairs for six
                    // labels.
                    for (size_t b = a + 1; b < labels.size(); ++b) {
                        const engine::Rect other = labels[b]->getBoundingBox();
                        // The labels share one line, so comparing their horizontal extents is
                        // enough. Boxes that merely touch count as apart.
                        const bool apart =
                            box.getMaxX() <= other.getMinX() || other.getMaxX() <= box.getMinX();
                        EXPECT_TRUE(apart) << labels[a]->getString() << " meets " << labels[b]->getString();
                    }
                }
            }
        }
    }
}

TEST_F(LaterLaunchTest, StartButtonFadesThePanelIn) {
    _game.launch();
    engine::Layout* panel = _game.table()->getStartLayout();
    engine::Node* startButton = _game.findByImage("ui_res/Bt_Replay.png");
    ASSERT_NE(startButton, nullptr);

    _game.tap(startButton);
    EXPECT_TRUE(panel->isVisible());
    // No time has been waited since the tap, so the panel must be visible while still short of
    // full opacity.
    EXPECT_LT(panel->getOpacity(), 255);
    // The button clicks, and the first press of a launch may show an interstitial.
    ASSERT_FALSE(_game.audio()->requests().empty());
    EXPECT_EQ(_game.audio()->requests().back().file, "music/illegal.mp3");
    const std::vector<std::string> lines = _game.log();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("showInterstritial") != std::string::npos;
    }));
    EXPECT_EQ(panel->getNumberOfRunningActionsByTag(MainScene::kStartPanelFadeTag), 1u);
    _game.wait(0.3f);
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(panel->getNumberOfRunningActionsByTag(MainScene::kStartPanelFadeTag), 0u);
    // The open panel covers the whole table, the toolbar included: the next
    // press where the start button is lands on the panel and closes it.
    _game.tap(startButton);
    // Closing is a fade too: the action runs first, and the panel becomes invisible only when it
    // has ended.
    EXPECT_EQ(panel->getNumberOfRunningActionsByTag(MainScene::kStartPanelFadeTag), 1u);
    _game.wait(0.3f);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(LaterLaunchTest, ATapOnThePanelBesideItsButtonsClosesIt) {
    _game.launch();
    engine::Layout* panel = _game.table()->getStartLayout();
    _game.tap(_game.findByImage("ui_res/Bt_Replay.png"));
    _game.wait(0.3f);
    ASSERT_TRUE(panel->isVisible());
    // A point on the panel that lies on neither of its buttons.
    _game.tap({600, 600});
    _game.wait(0.3f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(_game.cards().empty()) << "closing the panel deals nothing";
}

TEST_F(LaterLaunchTest, PanelButtonsAreTintedWhilePressed) {
    _game.launch();
    _game.tap(_game.findByImage("ui_res/Bt_Replay.png"));
    _game.wait(0.3f);
    engine::Node* newDeal = _game.findByImage("ui_res/Bt_Kuang2.png");
    engine::Node* sameDeal = _game.findByImage("ui_res/Bt_Kuang1.png");
    ASSERT_NE(newDeal, nullptr);
    ASSERT_NE(sameDeal, nullptr);
    EXPECT_FLOAT_EQ(sameDeal->getPositionY(), 91);
    // The two buttons are stacked without a gap: the new deal sits exactly one button height above
    // the same deal.
    EXPECT_FLOAT_EQ(newDeal->getPositionY(), 91 + sameDeal->getContentSize().height);

    // Pressed without a release, because the tint exists only while the finger is down. Moving to
    // the corner before letting go then turns the press into a cancelled one.
    _game.press(GameHarness::centreOf(newDeal));
    EXPECT_EQ(newDeal->getColor(), engine::Color3B(216, 225, 213));
    _game.move({10, 10});
    _game.release({10, 10});
    EXPECT_EQ(newDeal->getColor(), engine::Color3B::WHITE);
    EXPECT_TRUE(_game.cards().empty()) << "a touch that ends off the button deals nothing";
}

// What reaches the toolbar-toggle layer beneath the cards.
TEST(TableTouches, TapsOnNothingTouchableSlideTheToolbar) {
    GameHarness game;
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    engine::Layout* footer = game.table()->getFooter();
    // Taken before the first tap, while the toolbar is shown; the expected heights below are all
    // derived from it.
    const float shownY = footer->getPositionY();
    const float height = footer->getContentSize().height;

    struct Case {
        const char* what;
        engine::Vec2 point;
    };
    // The order does not matter for what is tapped, but each tap toggles the toolbar: the first
    // slides it out, the second back in, the third out again.
    const Case cases[] = {
        {"the empty table", {320, 400}},
        {"a face-down card", GameHarness::centreOf(game.pile(12).front())},
        {"a foundation slot", GameHarness::centreOf(game.slot(3))},
    };
    float expectedY = shownY;
    for (const Case& c : cases) {
        game.tap(c.point);
        game.wait(0.3f);
        // Comparing floats with == is exact here, since the variable is only ever assigned shownY
        // itself or shownY - height.
        expectedY = expectedY == shownY ? shownY - height : shownY;
        EXPECT_FLOAT_EQ(footer->getPositionY(), expectedY) << c.what;
    }
}

}  // namespace
