/*
 * Checks how a touch is routed through a tree of widgets: who is asked, in what order, and which
 * phases each one hears. The tests put widgets under the fixture's scene, send points to the
 * dispatcher and then compare a journal of phases or the state of the widgets. Only the began call
 * names the scene to search; the later calls carry just a point, so they act on what the preceding
 * began found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ui/Widget.h"

namespace engine::test {

namespace {

// Widgets that write "<name>:<phase>" into one shared journal.
struct Journal {
    std::vector<std::string> lines;

    // The zero anchor makes box.origin the widget's corner, so the box is its exact hit area in
    // the parent's space.
    Widget* widget(const std::string& name, const Rect& box, bool swallow = true) {
        Widget* w = Widget::create();
        w->setAnchorPoint({0, 0});
        w->setPosition(box.origin);
        w->setContentSize(box.size);
        w->setTouchEnabled(true);
        w->setSwallowTouches(swallow);
        // The listener keeps a pointer to this journal, so the journal has to outlive the touches
        // sent to the widget.
        w->addTouchEventListener([this, name](Ref*, TouchEventType type) {
            // Indexed by the numeric value of TouchEventType, so the order here must follow that
            // enum.
            static const char* phases[] = {"began", "moved", "ended", "cancelled"};
            lines.push_back(name + ":" + phases[static_cast<int>(type)]);
        });
        return w;
    }
};

TouchDispatcher& touch() { return Engine::getInstance().getTouchDispatcher(); }

// A widget that counts its own end.
class Counted : public Widget {
  public:
    // The counter must outlive the widget, because the destructor writes through this pointer.
    static Counted* create(int* freed) {
        auto* w = new Counted();
        w->_freed = freed;
        w->autorelease();
        return w;
    }
    ~Counted() override { ++*_freed; }

  private:
    int* _freed = nullptr;
};

}  // namespace

using TouchTest = EngineTest;

TEST_F(TouchTest, TheWidgetDrawnLastIsAskedFirstAndASwallowingOneStopsTheSearch) {
    Journal j;
    scene->addChild(j.widget("bottom", {0, 0, 100, 100}), 0);
    scene->addChild(j.widget("top", {0, 0, 100, 100}), 0);
    scene->addChild(j.widget("below", {0, 0, 100, 100}), -1);
    // The two widgets at z 0 tie, and the one added later wins. It swallows the touch, so neither
    // "bottom" nor "below" at z -1 hears a phase.
    touch().touchBegan(scene, {50, 50});
    touch().touchEnded({50, 50});
    EXPECT_EQ(j.lines, (std::vector<std::string>{"top:began", "top:ended"}));
}

TEST_F(TouchTest, APassThroughWidgetLetsTheNextOneReceiveTheTouchToo) {
    Journal j;
    scene->addChild(j.widget("table", {0, 0, 640, 1136}), 0);
    scene->addChild(j.widget("reset", {0, 0, 640, 1136}, /*swallow=*/false), 1000);
    touch().touchBegan(scene, {10, 10});
    touch().touchMoved({12, 12});
    touch().touchEnded({12, 12});
    EXPECT_EQ(j.lines, (std::vector<std::string>{"reset:began", "table:began", "reset:moved", "table:moved",
                                                 "reset:ended", "table:ended"}));
}

TEST_F(TouchTest, AnEndOffTheWidgetIsCancelledAndTheWidgetIsJudgedWhereItStandsThen) {
    Journal j;
    Widget* w = j.widget("card", {0, 0, 80, 112});
    scene->addChild(w);
    touch().touchBegan(scene, {40, 50});
    touch().touchEnded({200, 50});
    touch().touchBegan(scene, {40, 50});
    // The box now spans x 160 to 240, so the same end point at x 200 that was a miss for the box
    // at 0 to 80 is a hit.
    w->setPosition(160, 0);  // the card followed the finger
    touch().touchEnded({200, 50});
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"card:began", "card:cancelled", "card:began", "card:ended"}));
}

TEST_F(TouchTest, DisablingTouchMidTouchDropsItAndHiddenOrDisabledWidgetsAreNoCandidates) {
    Journal j;
    Widget* under = j.widget("under", {0, 0, 100, 100});
    Widget* hidden = j.widget("hidden", {0, 0, 100, 100});
    Widget* off = j.widget("off", {0, 0, 100, 100});
    scene->addChild(under);
    scene->addChild(hidden);
    scene->addChild(off);
    hidden->setVisible(false);
    off->setTouchEnabled(false);
    touch().touchBegan(scene, {5, 5});
    // The two widgets added later would have been asked first and swallowed the touch, so "under"
    // hearing it proves they were skipped. After this call "under" hears neither an end nor a
    // cancel.
    under->setTouchEnabled(false);
    touch().touchEnded({5, 5});
    EXPECT_EQ(j.lines, (std::vector<std::string>{"under:began"}));
}

TEST_F(TouchTest, AClippingAncestorCutsAwayWhatLiesOutsideIt) {
    class Clip : public Widget {
      public:
        static Clip* create() {
            auto* c = new Clip();
            c->autorelease();
            return c;
        }
        bool clipsChildren() const override { return true; }
    };
    Journal j;
    Clip* footer = Clip::create();
    footer->setAnchorPoint({0, 0});
    footer->setContentSize({640, 100});
    scene->addChild(footer);
    footer->addChild(j.widget("button", {0, 50, 100, 100}));  // its upper half sticks out
    // The button covers y 50 to 150 but the footer ends at 100. A touch at y 120 is inside the
    // button yet cut away, while y 80 lies inside both, so only the second touch is journaled.
    touch().touchBegan(scene, {50, 120});
    touch().touchEnded({50, 120});
    touch().touchBegan(scene, {50, 80});
    touch().touchEnded({50, 80});
    EXPECT_EQ(j.lines, (std::vector<std::string>{"button:began", "button:ended"}));
}

TEST_F(TouchTest, AWidgetReportsItsBeganMoveAndEndPoints) {
    Journal j;
    Widget* w = j.widget("w", {0, 0, 100, 100});
    scene->addChild(w);
    touch().touchBegan(scene, {10, 20});
    touch().touchMoved({30, 40});
    touch().touchEnded({50, 60});
    // The points are read after the touch has ended, so the widget must keep them beyond it.
    EXPECT_EQ(w->getTouchBeganPosition(), Vec2(10, 20));
    EXPECT_EQ(w->getTouchMovePosition(), Vec2(30, 40));
    EXPECT_EQ(w->getTouchEndPosition(), Vec2(50, 60));
}

TEST_F(TouchTest, AHandlerMayRemoveAWidgetStillToBeAskedAndItGoesOnceAfterTheTouchUnasked) {
    int freed = 0;
    int heard = 0;
    Widget* below = Counted::create(&freed);
    below->setContentSize({640, 1136});
    below->setAnchorPoint({0, 0});
    below->setTouchEnabled(true);
    below->addTouchEventListener([&](Ref*, TouchEventType) { ++heard; });
    Widget* above = Widget::create();
    above->setContentSize({640, 1136});
    above->setAnchorPoint({0, 0});
    above->setTouchEnabled(true);
    // Without this the search would stop at the upper widget, and the removed one would go unasked
    // for the wrong reason.
    above->setSwallowTouches(false);
    above->addTouchEventListener([&](Ref*, TouchEventType type) {
        if (type == TouchEventType::Began) below->removeFromParent();
    });
    scene->addChild(below, 0);
    scene->addChild(above, 1);
    frames(1);  // the scene alone holds the one below
    // With a count of 1, the removal inside the handler drops the last reference the scene held,
    // while the dispatcher is still in its search. A higher count would let the widget survive and
    // hide a mistake in that order.
    ASSERT_EQ(below->getReferenceCount(), 1);

    touch().touchBegan(scene, {10, 10});
    touch().touchEnded({10, 10});
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(heard, 0) << "a widget taken out of the scene is not asked";
}

}  // namespace engine::test
