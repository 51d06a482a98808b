// The dialog frame on a dealt table: a probe dialog built on UIBaseLayer the
// way the game's dialogs are (the help layout: a 600 x 880 panel with a close
// button 2001), opened over the table and played through the touch dispatcher.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "engine/ui/Layout.h"
#include "ui/UIBaseLayer.h"

using engine::Vec2;
using table_test::PlayTable;

namespace {

constexpr int kProbeTag = 101;
constexpr int kCloseButtonTag = 2001;
constexpr float kPastOpening = 0.2f;  // the pop lasts 0.06 s
constexpr float kPastClosing = 0.3f;  // the shrink lasts 0.15 s

// What happened to a probe, kept outside it: the dialog is freed when it closes.
struct ProbeLog {
    int closes = 0;          // close() calls
    int closeCallbacks = 0;  // the close callback's calls
    int buttonEnds = 0;      // touch ends the close button's handler saw
};

class ProbeDialog : public UIBaseLayer {
  public:
    static ProbeDialog* create(ProbeLog* log, const std::string& file, bool transparent) {
        return engine::initAndAutorelease(new (std::nothrow) ProbeDialog(), log, file, transparent);
    }
    using UIBaseLayer::init;
    bool init(ProbeLog* log, const std::string& file, bool transparent) {
        _log = log;
        if (!UIBaseLayer::init()) return false;
        if (transparent) removeShade();
        if (!loadLayout(file)) return false;
        auto* button = dynamic_cast<engine::Widget*>(findInPanel(kCloseButtonTag));
        if (button == nullptr) return false;
        button->addTouchEventListener([this](engine::Ref* sender, engine::TouchEventType type) {
            if (type == engine::TouchEventType::Ended) ++_log->buttonEnds;
            onCloseEvt(sender, type);
        });
        addCloseCallback([log] { ++log->closeCallbacks; });
        createBeginAni();
        createTouchClose();
        return true;
    }
    void close() override {
        ++_log->closes;
        UIBaseLayer::close();
    }
    engine::Layout* shade() const { return _shade; }

  private:
    ProbeLog* _log = nullptr;
};

class DialogFrameTest : public ::testing::Test {
  protected:
    void SetUp() override { play.deal(table_test::inertTops()); }

    ProbeDialog* open(bool transparent = false) {
        ProbeDialog* dialog = ProbeDialog::create(&log, "ui_file/ui_help.csb", transparent);
        if (dialog != nullptr) play.game.scene()->addChild(dialog, 100, kProbeTag);
        play.game.step();
        return dialog;
    }
    bool isOpen() const { return play.game.scene()->getChildByTag(kProbeTag) != nullptr; }
    Vec2 panelCentre() const { return {320, 568}; }
    Vec2 outside() const { return {320, 1100}; }  // above the panel (y 128..1008)
    Vec2 closeButton() const { return {320, 192}; }

    PlayTable play;
    ProbeLog log;
};

TEST_F(DialogFrameTest, OpensWithAPopAndClosesByATapOutsideOnlyOnceOpen) {
    ProbeDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPanel()->getNumberOfRunningActionsByTag(UIBaseLayer::kAnimationTag), 1u);
    EXPECT_EQ(dialog->shade()->getTag(), UIBaseLayer::kShadeTag);
    EXPECT_EQ(dialog->shade()->getBackgroundColorOpacity(), 180);

    play.game.tap(outside());  // the pop still runs
    play.game.wait(kPastOpening);
    EXPECT_TRUE(isOpen());
    EXPECT_FLOAT_EQ(dialog->getPanel()->getScale(), 1.0f);

    play.game.tap(panelCentre());
    play.game.wait(kPastClosing);
    EXPECT_TRUE(isOpen()) << "a tap on the panel does not close";

    play.game.tap(outside());
    play.game.tap(outside());  // a second quick tap during the shrink
    play.game.wait(kPastClosing);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(log.closes, 1);
    EXPECT_EQ(log.closeCallbacks, 1);
}

TEST_F(DialogFrameTest, OnlyATouchEndingOutsideThePanelCloses) {
    struct Case {
        const char* name;
        Vec2 from, to;
        bool closes;
    };
    const Case cases[] = {
        {.name = "inside to outside", .from = panelCentre(), .to = outside(), .closes = true},
        {.name = "outside to inside", .from = outside(), .to = panelCentre(), .closes = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        ASSERT_NE(open(), nullptr);
        play.game.wait(kPastOpening);
        play.game.drag(c.from, c.to, 4);
        play.game.wait(kPastClosing);
        EXPECT_EQ(isOpen(), !c.closes);
        EXPECT_EQ(log.closeCallbacks, c.closes ? 1 : 0);
        play.game.scene()->removeChildByTag(kProbeTag);
    }
}

TEST_F(DialogFrameTest, NoTouchReachesTheTableUnderADialog) {
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "shade removed" : "shade");
        ProbeDialog* dialog = open(transparent);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->shade()->getBackgroundColorType() == engine::Layout::BackgroundColorType::None,
                  transparent);
        play.game.wait(kPastOpening);
        const size_t stock = play.table()->getBeganVector().size();
        // A column's top card, the bare table (the toolbar slide) and the stock's top card,
        // which lies outside the panel: that tap also starts the closing.
        play.game.tap(play.visiblePoint(table_test::heart(13)));
        play.game.tap(Vec2{600, 700});
        play.game.tap(table_test::GameHarness::centreOf(play.table()->getBeganVector().front()));
        play.game.wait(kPastClosing);
        EXPECT_EQ(play.table()->getBeganVector().size(), stock);
        EXPECT_TRUE(play.table()->getDealVector().empty());
        EXPECT_EQ(play.table()->getFooter()->getNumberOfRunningActionsByTag(MainScene::kFooterSlideTag), 0u);
        EXPECT_TRUE(play.takeSounds().empty());
        play.game.scene()->removeChildByTag(kProbeTag);
    }
}

TEST_F(DialogFrameTest, AButtonPressedDuringTheShrinkDoesNotReact) {
    ASSERT_NE(open(), nullptr);
    play.game.wait(kPastOpening);
    play.game.tap(closeButton());
    EXPECT_EQ(log.buttonEnds, 1);
    play.game.tap(closeButton());
    play.game.wait(kPastClosing);
    EXPECT_EQ(log.buttonEnds, 1);
    EXPECT_EQ(log.closes, 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(DialogFrameTest, TheFactoryYieldsNullWhenTheLayoutDoesNotLoad) {
    EXPECT_EQ(ProbeDialog::create(&log, "ui_file/no_such_dialog.csb", false), nullptr);
    EXPECT_EQ(log.closes, 0);
}

}  // namespace
