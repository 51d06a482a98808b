/*
 * Runs actions on nodes in a live scene and checks, frame by frame, what they do to position,
 * scale and opacity and when they end. The fixture's frames() steps the engine by 1/60 s; where a
 * test needs an uneven step it calls stepFrame itself. An action's first step counts as elapsed 0,
 * so a move of 0.05 s ends on the fourth frame, and many tests spend one frame before they
 * measure. Actions come from create() autoreleased and are held by the engine while they run, so a
 * test that reads one after its end must retain it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"

namespace engine::test {

namespace {

// Records every start, update and stop it sees.
class Probe : public ActionInterval {
  public:
    // The probe is handed out autoreleased. Whoever wants its records after the action has ended
    // must retain it and release it later.
    static Probe* create(float duration) {
        auto* p = new Probe();
        p->initWithDuration(duration);
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        log.push_back("start");
    }
    // Only the progress value is kept, and the target is never touched, so a probe can run beside
    // other actions without disturbing them.
    void update(float t) override { times.push_back(t); }
    void stop() override {
        log.push_back("stop");
        ActionInterval::stop();
    }
    std::vector<std::string> log;
    std::vector<float> times;
};

}  // namespace

using ActionTest = EngineTest;

TEST_F(ActionTest, FirstStepCountsAsElapsedZeroAndTheLastReachesOne) {
    Node* n = Node::create();
    scene->addChild(n);
    Probe* probe = Probe::create(0.05f);
    // The engine lets go of the action when it ends. Without this reference the expectations below
    // would read a freed probe; the release at the end of the test pairs with it.
    probe->retain();
    n->runAction(probe);
    frames(4);  // elapsed 0, 1/60, 2/60, 3/60 >= 0.05
    ASSERT_EQ(probe->times.size(), 4u);
    EXPECT_FLOAT_EQ(probe->times.front(), 0);
    EXPECT_FLOAT_EQ(probe->times.back(), 1);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    probe->release();
}

// Elapsed time is summed in double: a float sum of 1/60 s frames would end
// a 1 s action one frame late, and a sequence's second part with it.
TEST_F(ActionTest, ActionsEndOnTheFrameTheirDurationIsReached) {
    struct Case {
        float duration;
        int lastFrame;  // the first step counts as elapsed 0
    };
    // The last frame is the duration times 60, plus one for the step at 0: 0.8 s gives 48 + 1 =
    // 49. As a float, 1/60 lies slightly above the true value, so 48 of them summed in double do
    // reach 0.8.
    for (const Case c : {Case{.duration = 0.8f, .lastFrame = 49}, Case{.duration = 1.0f, .lastFrame = 61},
                         Case{.duration = 21.0f, .lastFrame = 1261}}) {
        SCOPED_TRACE(c.duration);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(MoveTo::create(c.duration, {10, 0}));
        // Two halves give the sequence the same length as the move, so both actions must still be
        // running one frame before the end and both be gone on it.
        n->runAction(Sequence::create(DelayTime::create(c.duration / 2), DelayTime::create(c.duration / 2)));
        frames(c.lastFrame - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, ACallAtTheEndOfASequenceRunsInTheFrameTheMoveEnds) {
    Node* n = Node::create();
    scene->addChild(n);
    int calledAtFrame = -1;
    int frame = 0;
    // The callback captures the loop counter by reference, so it stores the number of the frame in
    // which it runs.
    n->runAction(
        Sequence::create(MoveTo::create(0.05f, {30, 0}), CallFunc::create([&] { calledAtFrame = frame; })));
    for (frame = 1; frame <= 6; ++frame) {
        frames(1);
        // If the move has arrived and the call has not run yet, the two fell into different
        // frames, and a frame with the card in place but the call outstanding could be drawn.
        if (n->getPositionX() == 30 && calledAtFrame < 0) ADD_FAILURE() << "moved without the call";
        if (calledAtFrame >= 0) break;
    }
    EXPECT_EQ(calledAtFrame, 4);  // the frame whose elapsed time first reaches 0.05
    EXPECT_EQ(n->getPosition(), Vec2(30, 0));
}

TEST_F(ActionTest, SequenceHandsTheTimeLeftOverToTheNextPart) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(MoveBy::create(0.1f, {100, 0}), MoveBy::create(0.1f, {0, 100})));
    frames(1);                               // elapsed 0
    Engine::getInstance().stepFrame(0.15f);  // 0.05 into the second move
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    // The step of 0.15 s spends 0.1 on the first move and leaves 0.05, half of the second: 50 of
    // 100. If the rest were dropped at the boundary, y would still be 0.
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
}

TEST_F(ActionTest, SpawnRunsPartsTogetherAndRepeatForeverNeverEnds) {
    Node* n = Node::create();
    scene->addChild(n);
    // The parts differ in length, and the spawn lasts as long as the longer one. After 0.1 s the
    // move is complete while the scale is halfway from 1 to 2, at 1.5.
    n->runAction(Spawn::create(MoveTo::create(0.1f, {10, 0}), ScaleTo::create(0.2f, 2)));
    auto* blink = RepeatForever::create(Sequence::create(FadeTo::create(0.1f, 0), FadeTo::create(0.1f, 255)));
    blink->setTag(7);
    n->runAction(blink);
    frames(1);
    Engine::getInstance().stepFrame(0.1f);
    EXPECT_EQ(n->getPosition(), Vec2(10, 0));
    EXPECT_NEAR(n->getScale(), 1.5f, 1e-4);
    Engine::getInstance().stepFrame(0.1f);
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    // The spawn has ended at 0.2 s, so the action still counted is the blink.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // Two seconds cover about ten rounds of the 0.2 s blink, enough to show that the end of a
    // round does not end the action.
    frames(120);
    EXPECT_EQ(n->getNumberOfRunningActionsByTag(7), 1u);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CompositesNestedInASequenceAreDrivenToo) {
    Node* n = Node::create();
    scene->addChild(n);
    bool called = false;
    // The spawn takes 0.1 s and the repeat 2 x 0.05 s, so the call is due at 0.2 s. The steps
    // below stop at 0.05, 0.15 and 0.2 s: inside the spawn, between the two rounds, and at the
    // end, where the call runs in the same step as the last move.
    n->runAction(Sequence::create(Spawn::create(MoveBy::create(0.1f, {10, 0}), ScaleTo::create(0.1f, 2)),
                                  Repeat::create(MoveBy::create(0.05f, {0, 5}), 2),
                                  CallFunc::create([&] { called = true; })));
    frames(1);
    Engine::getInstance().stepFrame(0.05f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 5);
    EXPECT_FLOAT_EQ(n->getScale(), 1.5f);
    Engine::getInstance().stepFrame(0.1f);  // spawn done, first round of the repeat done
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_NEAR(n->getPositionY(), 5, 1e-4);
    EXPECT_FALSE(called);
    Engine::getInstance().stepFrame(0.05f);
    EXPECT_NEAR(n->getPositionY(), 10, 1e-4);
    EXPECT_TRUE(called);
}

TEST_F(ActionTest, EasingsKeepTheirEndPoints) {
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // three would have three different types and could not share one list.
    for (auto make : {+[](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); },
                      +[](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); },
                      +[](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }}) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(make(MoveTo::create(0.2f, {100, 0})));
        frames(1);
        EXPECT_FLOAT_EQ(n->getPositionX(), 0);
        // The move needs 12 frames; the extra ones show that it stays on its target.
        frames(20);
        EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    }
}

namespace {

// The curves as defined, for any t.
float backOutCurve(float t) {
    const float overshoot = 1.70158f;
    return (t - 1) * (t - 1) * ((overshoot + 1) * (t - 1) + overshoot) + 1;
}
float sineOutCurve(float t) { return std::sin(t * static_cast<float>(M_PI) / 2); }

}  // namespace

// The inner action sees each curve's own value, beyond 0..1 too: a back-out
// carries a move past its target, and wrapped easings compose.
TEST_F(ActionTest, EasingsHandTheirCurvesUnclampedToWhatTheyWrap) {
    struct Case {
        const char* name;
        ActionInterval* (*make)(ActionInterval*);
        float (*curve)(float);
    };
    // The outer easing bends the time first and hands the result to the inner one, hence
    // sineOut(backOut(t)) and not the reverse. Past 1 the sine turns down again: 1.088 gives about
    // 0.9905.
    const Case cases[] = {
        {"back-out", +[](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); },
         backOutCurve},
        {"sine-out in back-out",
         +[](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(EaseSineOut::create(a)); },
         +[](float t) { return sineOutCurve(backOutCurve(t)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        n->setPosition(0, -900);
        n->runAction(c.make(MoveTo::create(0.6f, {0, 0})));
        frames(1);
        // These two track the overshoot in either direction: the highest point reached, and the
        // lowest one after the node has first come within 2 units of its target.
        float highest = -900, lowestAfterArrival = 0;
        bool arrived = false;
        for (int frame = 1; frame < 36; ++frame) {
            frames(1);
            EXPECT_NEAR(n->getPositionY(), -900 + 900 * c.curve(frame / 36.0f), 0.05f) << "frame " << frame;
            highest = std::max(highest, n->getPositionY());
            arrived = arrived || n->getPositionY() >= -2;
            if (arrived) lowestAfterArrival = std::min(lowestAfterArrival, n->getPositionY());
        }
        EXPECT_TRUE(arrived) << "reaches its target before the end";
        // The two cases show it differently. At t = 0.5 the plain back-out stands near y = 79,
        // above the target, while the wrapped sine cannot exceed 0 and falls back to about -8.5. A
        // curve clamped to 1 would do neither.
        EXPECT_TRUE(highest > 1 || lowestAfterArrival < -5) << "and swings past its curve's end";
        frames(1);
        EXPECT_FLOAT_EQ(n->getPositionY(), 0) << "settles exactly at 0.6 s";
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, StoppingByTagCallsStopAndCleanupStopsEverything) {
    Node* n = Node::create();
    scene->addChild(n);
    Probe* probe = Probe::create(5);
    probe->retain();
    probe->setTag(1001);
    n->runAction(probe);
    n->runAction(MoveBy::create(5, {1, 1}));
    frames(2);
    EXPECT_NE(n->getActionByTag(1001), nullptr);
    n->stopActionByTag(1001);
    EXPECT_EQ(probe->log.back(), "stop");
    EXPECT_EQ(n->getActionByTag(1001), nullptr);

    n->removeFromParentAndCleanup(true);
    // This asks the manager for the whole engine, so the untagged MoveBy must have been stopped by
    // the cleanup as well.
    EXPECT_EQ(Engine::getInstance().getActionManager().hasActions(), false);
    probe->release();
}

// Two slides of one card at once: each adds its delta to wherever the node is.
TEST_F(ActionTest, ConcurrentMoveBysAddUp) {
    Node* n = Node::create();
    scene->addChild(n);
    n->setPosition(10, 20);
    n->runAction(MoveBy::create(0.5f, {100, 0}));
    frames(10);
    n->runAction(MoveBy::create(0.2f, {-30, 40}));
    frames(5);
    // A move that wrote its start plus a share of its delta would wipe out these 7 units on the
    // next frame. Adding only the change since the last step keeps them, and lets the two moves
    // overlap.
    n->setPositionY(n->getPositionY() + 7);  // a move made meanwhile stays too
    frames(40);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(n->getPositionX(), 10 + 100 - 30, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 20 + 40 + 7, 1e-3);
}

// The hint's glow fades at 30 steps a second: its opacity changes on every
// other frame at 60, by the time of both, and the fade ends on time.
TEST_F(ActionTest, APacedActionStepsAtMostAtItsRate) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Paced::create(FadeTo::create(1.0f, 0), 30));
    std::vector<int> changedAt;
    uint8_t last = n->getOpacity();
    for (int frame = 1; frame <= 62; ++frame) {
        frames(1);
        if (n->getOpacity() != last) changedAt.push_back(frame);
        last = n->getOpacity();
    }
    ASSERT_FALSE(changedAt.empty());
    // The gap has to be exactly 2: a gap of 1 would mean the pace was ignored, a larger one that a
    // step was lost. In a fade from 255 to 0 each paced step is worth about 8.5, so rounding
    // cannot hide one.
    for (size_t i = 1; i < changedAt.size(); ++i) EXPECT_EQ(changedAt[i] - changedAt[i - 1], 2);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ScaleByReversesToTheStartAndMoveByReverseGoesBack) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* grow = ScaleBy::create(0.1f, 1.04f);
    auto* move = MoveBy::create(0.1f, {5, -3});
    // Each reverse is relative to where it starts: scaling by 1.04 is undone by dividing by 1.04,
    // and (5, -3) by (-5, 3). The four parts take 0.4 s, or 24 frames, so 40 are enough.
    n->runAction(Sequence::create(grow, grow->reverse(), move, move->reverse()));
    frames(40);
    EXPECT_NEAR(n->getScale(), 1.0f, 1e-5);
    EXPECT_NEAR(n->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 0, 1e-4);
}

}  // namespace engine::test
