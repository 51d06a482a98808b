#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/scene/Node.h"

namespace engine::test {

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, IntervalTimersGetTheTimeSinceTheyLastFired) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<float> fired;
    n->schedule([&](float dt) { fired.push_back(dt); }, "tick", 1.0f);
    frames(130);  // 130 frames of 1/60 s
    ASSERT_EQ(fired.size(), 2u);
    for (float dt : fired) EXPECT_GE(dt, 1.0f);
    for (float dt : fired) EXPECT_LT(dt, 1.0f + 1.0f / 60 + 1e-4f);
}

TEST_F(SchedulerTest, EveryFrameOnceAfterADelayAndARepeatCount) {
    Node* n = Node::create();
    scene->addChild(n);
    int everyFrame = 0, once = 0, thrice = 0;
    n->schedule([&](float) { ++everyFrame; }, "frame", 0);
    n->scheduleOnce([&](float) { ++once; }, "once", 0.02f);
    n->schedule([&](float) { ++thrice; }, "thrice", 0, 2, 0);
    frames(10);
    EXPECT_EQ(everyFrame, 10);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    EXPECT_TRUE(n->isScheduled("frame"));
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(SchedulerTest, PausedTargetsAndAStoppedFrameLoopDoNotRun) {
    Node* n = Node::create();
    scene->addChild(n);
    int count = 0;
    n->schedule([&](float) { ++count; }, "frame", 0);
    n->pause();
    frames(5);
    EXPECT_EQ(count, 0);
    n->resume();
    Engine::getInstance().stopAnimation();
    frames(5);
    EXPECT_EQ(count, 0);
    Engine::getInstance().startAnimation();
    frames(5);
    EXPECT_EQ(count, 5);
    n->unschedule("frame");
    frames(5);
    EXPECT_EQ(count, 5);
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfAndScheduleAnother) {
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    n->schedule(
        [&](float) {
            ++first;
            n->unschedule("first");
            n->schedule([&](float) { ++second; }, "second", 0);
        },
        "first", 0);
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);  // starts in the frame after it was scheduled
}

}  // namespace engine::test
