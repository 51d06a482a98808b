// The exit dialog on the headless engine with the real assets: its layout
// with and without a promo picture, toggling and rebuilding by the back key,
// the buttons acting on touch end and the picture on touch begin, and the
// refusal of promo picture names and links that are not safe to use.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/GlobalSchedule.h"
#include "bridge/BridgeAd.h"
#include "bridge/DesktopBridge.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Device.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "ui/DialogueTipForAndroid.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// Time advances only through step(), so delays are counted in frames: 3 frames are 0.05 s and 40
// are about 0.67 s.
constexpr float kFrame = 1.0f / 60;
// Used for both the window and the design resolution, so the scale is 1 and the expected positions
// can be written directly in window coordinates.
constexpr float kW = 640, kH = 1136;

class ExitDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine is a singleton, so state from an earlier test has to go before this one
        // configures it.
        engine::Engine::getInstance().reset();
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/klondike-bridge-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        _dataDir = made;
        engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
        // The slash is added because the tests build expected picture paths by appending the file
        // name directly.
        engine::FileUtils::setWritablePath(_dataDir + "/");
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(_logLock);
            _log.push_back(line);
        });
        engine::Device::setUrlOpener([this](const std::vector<std::string>& argv) {
            // Only the last argument, the link, is kept.
            _opened.push_back(argv.back());
            return true;
        });
        auto view = std::make_unique<engine::View>("exit dialog", engine::Size(kW, kH));
        view->setDesignResolutionSize(kW, kH, engine::ResolutionPolicy::ShowAll);
        engine::Engine::getInstance().setView(std::move(view));
        _scene = engine::Scene::create();
        engine::Engine::getInstance().runWithScene(_scene);
        step();
    }

    void TearDown() override {
        // The engine goes first, while the sink and opener that point to this fixture are still in
        // place; they are removed before the fixture itself ends.
        engine::Engine::getInstance().reset();
        engine::Device::setUrlOpener(nullptr);
        bridge::DesktopBridge::setMoreUrl("");
        engine::setLogSink({});
        // With an error code, remove_all reports a failed cleanup here instead of throwing out of
        // the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Engine::getInstance().stepFrame(kFrame);
    }

    // A real picture in the writable directory, as the Java side would have saved it.
    void savePromo(const std::string& name) {
        // Any valid PNG will do, so an existing asset is copied under the promo's name. copy_file
        // throws if the target exists; each test has a fresh directory and saves a name once.
        std::filesystem::copy_file(engine::FileUtils::fullPathForFilename("android_kuang.png"),
                                   _dataDir + "/" + name);
    }

    // Searches the direct children of the scene and gives null when no dialog is open, which the
    // tests use to detect its removal.
    DialogueTipForAndroid* dialog() const {
        return dynamic_cast<DialogueTipForAndroid*>(_scene->getChildByTag(DialogueTipForAndroid::kDialogTag));
    }

    // Converts two opposite corners, so the scale and position of all parents are included. The
    // result fits nodes that are not rotated.
    static Rect worldBox(const Node* node) {
        Vec2 bottomLeft = node->convertToWorldSpace(Vec2(0, 0));
        Vec2 topRight =
            node->convertToWorldSpace(Vec2(node->getContentSize().width, node->getContentSize().height));
        return Rect(bottomLeft, engine::Size(topRight.x - bottomLeft.x, topRight.y - bottomLeft.y));
    }

    static Vec2 centreOf(const Node* node) {
        Rect box = worldBox(node);
        return Vec2(box.getMidX(), box.getMidY());
    }

    // The node (depth first) whose label text or picture file is `what`.
    static Node* find(Node* root, const std::string& what) {
        for (Node* child : root->getChildren()) {
            // Only descendants are compared, never the root passed in. A child is tested before
            // its own children, and siblings are taken in order.
            if ((child->hasText() && child->text() == what) || child->imageFile() == what) return child;
            if (Node* found = find(child, what)) return found;
        }
        return nullptr;
    }

    // The button carrying a caption.
    Node* button(const std::string& caption) const {
        // Needs an open dialog, since find goes through the children of its root at once. The
        // caption is a label inside the button, so the button is the label's parent.
        Node* label = find(dialog(), caption);
        return label ? label->getParent() : nullptr;
    }

    // Begins and ends the touch at the same point, then runs one frame so that work queued by the
    // handler gets its first chance to run.
    void tap(const Vec2& point) {
        auto& touches = engine::Engine::getInstance().getTouchDispatcher();
        touches.touchBegan(_scene, point);
        touches.touchEnded(point);
        step();
    }

    void clearLog() {
        std::lock_guard<std::mutex> hold(_logLock);
        _log.clear();
    }

    bool logged(const std::string& text) { return timesLogged(text) > 0; }

    // Counts lines, not occurrences: a line that contains the text twice counts once.
    size_t timesLogged(const std::string& text) {
        std::lock_guard<std::mutex> hold(_logLock);
        return std::count_if(_log.begin(), _log.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::string _dataDir;
    engine::Scene* _scene = nullptr;
    std::vector<std::string> _opened;
    // Log lines may come from the threads that deliver the back key and the promo, so each access
    // to _log takes this lock.
    std::mutex _logLock;
    std::vector<std::string> _log;
};

TEST_F(ExitDialogTest, WithoutPictureTitleAndButtonsSit20FromTheCentreLine) {
    DialogueTipForAndroid* tip = DialogueTipForAndroid::addTip("", "");
    ASSERT_NE(tip, nullptr);
    step();
    EXPECT_EQ(dialog(), tip);
    EXPECT_EQ(tip->getZOrder(), DialogueTipForAndroid::kDialogTag);
    // An empty picture name builds no frame, and the positions checked below are those of the
    // layout without one.
    EXPECT_EQ(tip->getChildByTag(DialogueTipForAndroid::kFrameTag), nullptr);

    Node* title = find(tip, "EXIT THE GAME?");
    ASSERT_NE(title, nullptr);
    // The centre line is at 1136 / 2 = 568, so the title's lower edge is expected at 588 and the
    // upper edge of the button bar at 548.
    EXPECT_FLOAT_EQ(worldBox(title).getMinY(), kH / 2 + 20);
    EXPECT_FLOAT_EQ(centreOf(title).x, kW / 2);

    Node* yes = button("YES");
    Node* no = button("NO");
    Node* more = button("MORE");
    // The geometry checks below dereference all three buttons, so a missing one has to end the
    // test here.
    ASSERT_TRUE(yes && no && more);
    Node* bar = no->getParent();
    EXPECT_FLOAT_EQ(worldBox(bar).getMaxY(), kH / 2 - 20);
    EXPECT_FLOAT_EQ(worldBox(bar).size.width, kW);
    EXPECT_FLOAT_EQ(worldBox(bar).size.height, yes->getContentSize().height);
    // NO in the middle, YES left and MORE right of it, one button width and a gap of 15 apart.
    float width = yes->getContentSize().width;
    EXPECT_FLOAT_EQ(centreOf(no).x, kW / 2);
    // For a button 100 wide, YES would be centred at 320 - 100 - 15 = 205 and MORE at 435.
    EXPECT_FLOAT_EQ(centreOf(yes).x, kW / 2 - width - 15);
    EXPECT_FLOAT_EQ(centreOf(more).x, kW / 2 + width + 15);
    EXPECT_FLOAT_EQ(centreOf(yes).y, centreOf(bar).y);
    EXPECT_EQ(yes->imageFile(), "android_backbutton.png");
    EXPECT_EQ(find(tip, "YES")->getColor(), engine::Color3B(19, 93, 215));
    EXPECT_EQ(find(tip, "YES")->getZOrder(), 3);
    EXPECT_FLOAT_EQ(centreOf(find(tip, "MORE")).x, centreOf(more).x);
}

TEST_F(ExitDialogTest, ShadeCoversTheWindowAndSwallowsTouches) {
    int tableTouches = 0;
    engine::Layout* table = engine::Layout::create();
    // A touchable layer over the whole window, added before the dialog, stands in for the table
    // and counts every touch event that gets through.
    table->setContentSize(engine::Size(kW, kH));
    table->setTouchEnabled(true);
    table->addTouchEventListener([&](engine::Ref*, engine::TouchEventType) { ++tableTouches; });
    _scene->addChild(table);
    DialogueTipForAndroid::addTip("", "");
    step();

    // The shade is expected as the first child, ahead of the title and the buttons.
    auto* shade = dynamic_cast<engine::Layout*>(dialog()->getChildren().front().get());
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(worldBox(shade), Rect(0, 0, kW, kH));
    EXPECT_EQ(shade->getBackgroundColor(), engine::Color3B::BLACK);
    // On the scale from 0 to 255 this is about 78 percent, so the table stays dimly visible.
    EXPECT_EQ(shade->getBackgroundColorOpacity(), 200);
    // A corner away from the centred title and buttons, so nothing but the shade can stop the
    // touch.
    tap(Vec2(20, 20));
    EXPECT_EQ(tableTouches, 0);
}

TEST_F(ExitDialogTest, PictureSitsInAFramedPopInAbove40AndMovesTitleAndButtons) {
    savePromo("promo.png");
    DialogueTipForAndroid* tip = DialogueTipForAndroid::addTip("promo.png", "https://example.com/promo");
    ASSERT_NE(tip, nullptr);
    Node* frame = tip->getChildByTag(DialogueTipForAndroid::kFrameTag);
    ASSERT_NE(frame, nullptr);
    // The frame exists at once but stays hidden until its start delay has passed, so that it does
    // not flash at full size.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(logged("file is exist"));

    const std::vector<engine::Color3B> colours = {
        {65, 166, 244}, {244, 208, 65}, {169, 65, 244}, {244, 65, 125}, {106, 244, 65}};
    // The colour is one of five and may differ from run to run, so the test accepts any of them
    // and then checks that the getter agrees with the node.
    EXPECT_NE(std::find(colours.begin(), colours.end(), frame->getColor()), colours.end());
    EXPECT_EQ(frame->getColor(), tip->getFrameColor());
    EXPECT_EQ(frame->imageFile(), "android_kuang.png");

    // The picture is a child of the frame, so it pops in with it, and it is identified by its full
    // path in the writable directory.
    Node* picture = find(frame, engine::FileUtils::getWritablePath() + "promo.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.81f);
    // A negative order draws a child behind its parent, so the frame's border lies over the edge
    // of the picture.
    EXPECT_EQ(picture->getZOrder(), -1);
    EXPECT_EQ(picture->getPosition(),
              Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));

    // Pops in after 0.02 s: scale 0 -> 1.1 in 0.15 s -> 1.0 in 0.1 s.
    step(3);
    // After 3 frames, 0.05 s have passed: the delay is over and growth is about 0.03 s into its
    // 0.15 s, so the scale is still below 1. The next 30 frames add 0.5 s, well past the end at
    // 0.27 s.
    EXPECT_TRUE(frame->isVisible());
    EXPECT_LT(frame->getScale(), 1.0f);
    step(30);
    EXPECT_FLOAT_EQ(frame->getScale(), 1.0f);

    // The frame's centre is at 568 + 40 = 608. For a frame 400 high, the title would start at 808
    // and the bar would end at 608 - 200 - 20 = 388.
    EXPECT_EQ(frame->getPosition(), Vec2(kW / 2, kH / 2 + 40));
    float frameHeight = frame->getContentSize().height;
    EXPECT_FLOAT_EQ(worldBox(find(tip, "EXIT THE GAME?")).getMinY(), kH / 2 + 40 + frameHeight / 2);
    EXPECT_FLOAT_EQ(worldBox(button("NO")->getParent()).getMaxY(), kH / 2 + 40 - frameHeight / 2 - 20);
}

TEST_F(ExitDialogTest, PictureOpensItsLinkWhenTheFingerGoesDown) {
    savePromo("promo.png");
    DialogueTipForAndroid::addTip("promo.png", "https://example.com/promo");
    // Lets the pop-in finish, so that the picture is visible and its centre is measured at full
    // size.
    step(40);
    Node* picture = find(dialog(), engine::FileUtils::getWritablePath() + "promo.png");
    ASSERT_NE(picture, nullptr);
    auto& touches = engine::Engine::getInstance().getTouchDispatcher();
    touches.touchBegan(_scene, centreOf(picture));
    // Checked between touch begin and touch end, which proves that the link opens on the press.
    // The count after the release shows that it is not opened a second time.
    EXPECT_EQ(_opened, std::vector<std::string>{"https://example.com/promo"});
    touches.touchEnded(centreOf(picture));
    EXPECT_EQ(_opened.size(), 1u);
}

TEST_F(ExitDialogTest, UnsafePromoNamesShowNoPicture) {
    savePromo("promo.png");
    for (std::string name : {"../promo.png", "/etc/passwd", "sub/promo.png", "..", "   ", "a\\b.png"}) {
        SCOPED_TRACE(name);
        // Each name has to produce its own refusal line; without this, the line from the previous
        // name would satisfy the check.
        clearLog();
        DialogueTipForAndroid* tip = DialogueTipForAndroid::addTip(name, "https://example.com/");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getChildByTag(DialogueTipForAndroid::kFrameTag), nullptr);
        EXPECT_FLOAT_EQ(worldBox(find(tip, "EXIT THE GAME?")).getMinY(), kH / 2 + 20);
        // The log line separates a refused name from one that was accepted but whose file was not
        // found, since both leave the dialog without a frame.
        EXPECT_TRUE(logged("promo picture name refused"));
        // An open dialog would make the next addTip toggle it and return null, so it is removed
        // before the next name is tried.
        tip->removeFromParent();
        step();
    }
}

TEST_F(ExitDialogTest, LinksOtherThanWebLinksAreNotOpened) {
    savePromo("promo.png");
    for (std::string link :
         {"", "file:///etc/passwd", "javascript:alert(1)", "http://", "https://a.example/\n;rm"}) {
        SCOPED_TRACE(link);
        // The picture name is valid in each round, so the picture is shown and only the link is at
        // stake: an empty one, two other schemes, a web scheme with no host, and a line break
        // inside the link.
        DialogueTipForAndroid::addTip("promo.png", link);
        step(40);
        Node* picture = find(dialog(), engine::FileUtils::getWritablePath() + "promo.png");
        ASSERT_NE(picture, nullptr);
        tap(centreOf(picture));
        EXPECT_TRUE(_opened.empty());
        // As with the names, the dialog must go before the next round, or addTip would only hide
        // it.
        dialog()->removeFromParent();
        step();
    }
}

TEST_F(ExitDialogTest, BackKeyTogglesTheSameDialog) {
    DialogueTipForAndroid* tip = DialogueTipForAndroid::addTip("", "");
    ASSERT_NE(tip, nullptr);
    engine::Color3B colour = tip->getFrameColor();
    // Null means that no dialog was built: the second call hides the existing one and the third
    // shows it again.
    EXPECT_EQ(DialogueTipForAndroid::addTip("", ""), nullptr);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(DialogueTipForAndroid::addTip("", ""), nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(dialog(), tip);
    // The colour is chosen when a dialog is built, so an unchanged one is a further sign that
    // nothing was rebuilt.
    EXPECT_EQ(tip->getFrameColor(), colour);
    size_t dialogs = std::count_if(_scene->getChildren().begin(), _scene->getChildren().end(),
                                   [](Node* n) { return n->getTag() == DialogueTipForAndroid::kDialogTag; });
    EXPECT_EQ(dialogs, 1u);
}

TEST_F(ExitDialogTest, NoRemovesTheDialogAndTheNextBackKeyBuildsANewOne) {
    DialogueTipForAndroid::addTip("", "");
    step();
    tap(centreOf(button("NO")));
    EXPECT_NE(dialog(), nullptr);  // removed 0.02 s later
    // The tap ran one frame, about 0.017 s, which is less than the 0.02 s delay. These three
    // frames take it past that point.
    step(3);
    EXPECT_EQ(dialog(), nullptr);

    // The new one takes the picture current now.
    savePromo("new.png");
    DialogueTipForAndroid* rebuilt = DialogueTipForAndroid::addTip("new.png", "https://example.com/new");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt->getChildByTag(DialogueTipForAndroid::kFrameTag), nullptr);
    EXPECT_EQ(rebuilt->getLinkUrl(), "https://example.com/new");
}

TEST_F(ExitDialogTest, ButtonsActOnlyWhenTheTouchEndsOnThem) {
    // A link has to be set, otherwise the check that sliding off MORE opens nothing would pass for
    // the wrong reason.
    bridge::DesktopBridge::setMoreUrl("https://example.com/more");
    DialogueTipForAndroid::addTip("", "");
    step();
    auto& touches = engine::Engine::getInstance().getTouchDispatcher();
    engine::Engine& engine = engine::Engine::getInstance();

    // Finger down on each button, then slid off: nothing happens.
    for (const char* caption : {"YES", "NO", "MORE"}) {
        SCOPED_TRACE(caption);
        touches.touchBegan(_scene, centreOf(button(caption)));
        step();
        EXPECT_FALSE(engine.hasEnded());
        touches.touchMoved(Vec2(20, 20));
        touches.touchEnded(Vec2(20, 20));
        // Three frames outlast the delay of 0.02 s before removal, so a NO that had acted by
        // mistake would be noticed.
        step(3);
        EXPECT_NE(dialog(), nullptr);
        EXPECT_FALSE(engine.hasEnded());
    }
    EXPECT_TRUE(_opened.empty());

    // MORE comes before YES because YES ends the engine.
    tap(centreOf(button("MORE")));
    EXPECT_EQ(_opened, std::vector<std::string>{"https://example.com/more"});
    tap(centreOf(button("YES")));
    EXPECT_TRUE(engine.hasEnded());
}

// The whole road: back key and promo delivered from another thread, the global
// ticker's poll on the rendering thread, the dialog built from what it took.
TEST_F(ExitDialogTest, BackKeysBetweenTwoTicksOpenTheDialogOnceWithTheLatestPromo) {
    BridgeAd::Init();
    GlobalSchedule::getInstance()->start(1.0f / 60, 0);
    // Two presses before a tick: taken as one, so the dialog opens (two would hide it again).
    bridge::DesktopBridge::deliverBackKey();
    bridge::DesktopBridge::deliverBackKey();
    // The ticker's interval equals one frame; two frames leave room for rounding, so at least one
    // poll falls due.
    step(2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(timesLogged("DialogueTipForAndroid Create"), 1u);
    EXPECT_EQ(dialog()->getChildByTag(DialogueTipForAndroid::kFrameTag), nullptr);  // no promo yet

    // A promo arrives while the dialog is open: this one keeps what it was built with.
    savePromo("first.png");
    savePromo("second.png");
    bridge::DesktopBridge::deliverPromo("first.png", "https://example.com/first");
    bridge::DesktopBridge::deliverPromo("second.png", "https://example.com/second");
    // Two promos have been delivered, yet the open dialog still has the empty link it was built
    // with.
    EXPECT_EQ(dialog()->getLinkUrl(), "");
    tap(centreOf(button("NO")));
    step(3);
    ASSERT_EQ(dialog(), nullptr);

    bridge::DesktopBridge::deliverBackKey();
    step(2);
    ASSERT_NE(dialog(), nullptr);
    // The second delivery replaced the first before any dialog used it, so both link and picture
    // must be the later ones.
    EXPECT_EQ(dialog()->getLinkUrl(), "https://example.com/second");
    EXPECT_NE(find(dialog(), engine::FileUtils::getWritablePath() + "second.png"), nullptr);
    // The ticker is a singleton that outlives the test, so it is stopped before the engine is
    // reset.
    GlobalSchedule::getInstance()->stop();
}

}  // namespace
