// Start-up and lifecycle: the design resolution, the launch, background and
// foreground, and the global ticker that carries the back key to the exit dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <utility>

#include "GameHarness.h"
#include "app/DesignResolution.h"
#include "app/GlobalSchedule.h"
#include "bridge/BridgeAd.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "ui/DialogueTipForAndroid.h"

namespace {

using table_test::GameHarness;

// Follows the application from the choice of a design size through launch, background, foreground
// and relaunch, and then the ticker that polls the flag word. The harness plays the host, while
// the state under test sits in process-wide singletons such as the engine, the application and
// DataManager. A test launches first, and waits for the deal before it saves or compares cards. In
// the ticker tests a second thread sets the word, and the following step() lets the ticker consume
// it on the engine's side.
TEST(DesignResolution, ChosenByTheFrameRatio) {
    struct Case {
        const char* device;
        engine::Size frame;
        engine::Size design;
    };
    // Height over width picks the row, and a limit belongs to the taller design: 1920/1200 is 1.6
    // and gives 640x1136, 1599/1000 gives 640x960. 960/640 is 1.5 and still gives 640x960, while
    // 1499/1000 drops to 768x1024, as does a frame wider than tall.
    const Case cases[] = {
        {"16:9", {1080, 1920}, {640, 1136}},           {"5:3", {600, 1000}, {640, 1136}},
        {"16:10 exactly", {1200, 1920}, {640, 1136}},  {"16:10 small", {640, 1024}, {640, 1136}},
        {"3:2 exactly", {640, 960}, {640, 960}},       {"just under 1.6", {1000, 1599}, {640, 960}},
        {"4:3 tablet", {768, 1024}, {768, 1024}},      {"wider than tall", {1024, 768}, {768, 1024}},
        {"just under 1.5", {1000, 1499}, {768, 1024}},
    };
    for (const Case& c : cases) {
        std::optional<engine::Size> design = designResolutionForFrame(c.frame);
        ASSERT_TRUE(design.has_value()) << c.device;
        EXPECT_EQ(*design, c.design) << c.device;
    }
    // The ratio 0/0 is NaN, and ordered comparisons with NaN are false, so the answer is an empty
    // optional and not some default design.
    EXPECT_FALSE(designResolutionForFrame({0, 0}).has_value()) << "not a number fits no row";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(designResolutionForFrame({640, nan}).has_value());
}

TEST(StartUp, LaunchSetsTheDesignSizeAndRunsTheTable) {
    struct Case {
        engine::Size frame;
        engine::Size design;
    };
    for (const Case& c :
         {Case{{1080, 1920}, {640, 1136}}, Case{{640, 960}, {640, 960}}, Case{{1536, 2048}, {768, 1024}}}) {
        // Each case has its own harness, gone before the next one is built. The 1536x2048 frame
        // has twice the pixels of its design in each direction, yet the view, the engine and the
        // table must all report 768x1024.
        GameHarness game(c.frame);
        game.launch();
        engine::Engine& engine = engine::Engine::getInstance();
        EXPECT_EQ(engine.getView()->getDesignResolutionSize(), c.design);
        EXPECT_EQ(engine.getWinSize(), c.design);
        EXPECT_EQ(engine.getView()->getTitle(), "table test") << "the host's view is kept";
        EXPECT_DOUBLE_EQ(engine.getAnimationInterval(), 1.0 / 60);
        const engine::GraphicsContextAttributes& attributes = engine.getGraphicsContextAttributes();
        EXPECT_EQ(attributes.depth, 24);
        EXPECT_EQ(attributes.stencil, 8);
        ASSERT_NE(game.table(), nullptr);
        EXPECT_EQ(game.table()->getWinSize(), c.design);
    }
}

TEST(StartUp, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    GameHarness game;
    game.launch();
    engine::Application* app = engine::Application::getInstance();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(engine::Engine::getInstance().isAnimating());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(engine::Engine::getInstance().isAnimating());
}

TEST(StartUp, EveryTripToTheBackgroundSavesTheTable) {
    GameHarness game;
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    DataManager* data = DataManager::getInstance();
    engine::Application* app = engine::Application::getInstance();
    for (int trip = 0; trip < 2; ++trip) {
        // Cleared before each trip, so a true afterwards can only come from that trip's save. The
        // second trip would fail if saving were skipped for an unchanged table.
        data->setArchieveSucessBool(false);
        app->applicationDidEnterBackground();
        EXPECT_TRUE(data->isArchiveSucess()) << "trip " << trip << ", nothing moved since the last one";
        app->applicationWillEnterForeground();
    }
}

TEST(StartUp, TheNextLaunchRestoresTheSavedTableAndRunsIt) {
    GameHarness game;
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    // Keyed by card id, because the relaunch is compared through the cards' identity and not
    // through their old pointers or their order.
    std::map<int, std::pair<engine::Vec2, bool>> before;
    for (Poker* poker : game.cards()) before[poker->getID()] = {poker->getPosition(), poker->isShowing()};
    engine::Application::getInstance()->applicationDidEnterBackground();

    game.relaunch();
    MainScene* table = game.table();
    // Checked first, since the loop below would pass on an empty table. An unknown id would get a
    // default entry from before[], and so be compared with position (0, 0).
    ASSERT_EQ(game.cards().size(), 52u);
    for (Poker* poker : game.cards()) {
        EXPECT_NEAR(poker->getPositionX(), before[poker->getID()].first.x, 1e-3) << "card " << poker->getID();
        EXPECT_NEAR(poker->getPositionY(), before[poker->getID()].first.y, 1e-3) << "card " << poker->getID();
        EXPECT_EQ(poker->isShowing(), before[poker->getID()].second) << "card " << poker->getID();
    }
    EXPECT_TRUE(table->isRunning());
    EXPECT_FALSE(table->isTiming()) << "the clock waits for the first card touch";
    EXPECT_TRUE(DataManager::getInstance()->isArchiveSucess()) << "the restored game stays saved";
    EXPECT_FALSE(game.table()->isDealing());
}

// The ticker runs every frame; the Java side's flag word arrives from another thread.
class GlobalTickTest : public ::testing::Test {
  protected:
    // The launch also starts the ticker that the tests below depend on.
    void SetUp() override { _game.launch(); }
    // The join makes the write finish before the caller's next step(), so the result does not
    // depend on thread timing.
    static void setFlagFromJavaThread(uint32_t bits) {
        std::thread java([bits] { BridgeAd::TrySetAndroidMutexData(bits); });
        java.join();
    }
    engine::Node* exitDialog() const {
        return _game.scene()->getChildByTag(DialogueTipForAndroid::kDialogTag);
    }
    GameHarness _game;
};

TEST_F(GlobalTickTest, BackKeyOpensTheExitDialogOnTheNextTickOnce) {
    ASSERT_EQ(exitDialog(), nullptr);
    setFlagFromJavaThread(BridgeAd::kBackKeyBit);
    _game.step();
    ASSERT_NE(exitDialog(), nullptr);
    EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), 0u) << "the tick cleared the word";
    _game.step(5);
    ASSERT_NE(exitDialog(), nullptr) << "not toggled again without a new back key";
}

TEST_F(GlobalTickTest, OtherBitsOpenNothingAndAreDropped) {
    // Both values run in the same game, so the second round also needs the first to have left the
    // word at 0.
    for (uint32_t bits : {2u, 4u}) {
        setFlagFromJavaThread(bits);
        _game.step();
        EXPECT_EQ(exitDialog(), nullptr) << "bits " << bits;
        EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), 0u) << "bits " << bits;
    }
}

TEST_F(GlobalTickTest, TheDialogGetsThePromoDeliveredWithTheBackKey) {
    // The promo goes in before the back key and both before the step, so the tick that opens the
    // dialog already finds the link.
    std::thread java([] {
        BridgeAd::onAdsImageDownloaded("promo.png", "https://example.org/more");
        BridgeAd::onBackPressed();
    });
    java.join();
    _game.step();
    // The cast gives null both when no dialog is open and when the tagged node has another type,
    // so one check covers both.
    auto* dialog = dynamic_cast<DialogueTipForAndroid*>(exitDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLinkUrl(), "https://example.org/more");
}

TEST_F(GlobalTickTest, StoppingTheTickerDeletesItAndItsTimer) {
    // After stop() the object is gone; from then on the test uses this pointer only as a key to
    // look up the timer, not to call the ticker.
    GlobalSchedule* ticker = GlobalSchedule::getInstance();
    EXPECT_EQ(GlobalSchedule::getInstance(), ticker);
    engine::Scheduler& scheduler = engine::Engine::getInstance().getScheduler();
    ASSERT_TRUE(scheduler.isScheduled(ticker, "GlobalSchedule::globalUpdate"));
    ticker->stop();
    EXPECT_EQ(GlobalSchedule::_scheduleInstance, nullptr);
    EXPECT_TRUE(_game.logged("GlobalSchedule().~()"));
    EXPECT_FALSE(scheduler.isScheduled(ticker, "GlobalSchedule::globalUpdate"));
    // Nothing polls the word any more.
    setFlagFromJavaThread(BridgeAd::kBackKeyBit);
    _game.step();
    EXPECT_EQ(exitDialog(), nullptr);
    // The bit still being set shows that nobody read the word; a missing dialog alone would not
    // prove that.
    EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), BridgeAd::kBackKeyBit);
}

}  // namespace
