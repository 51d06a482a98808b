/*
 * Schedules timers on nodes and steps the engine to see in which frames they fire and with what
 * elapsed time. Timers are named, belong to their node and run only while it is not paused and the
 * frame loop is on. An interval of 0 means every frame; a longer one fires in the first frame that
 * reaches it and carries the excess into the next interval.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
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
    // That is about 2.17 s, so the third firing is not due yet.
    frames(130);  // 130 frames of 1/60 s
    ASSERT_EQ(fired.size(), 2u);
    for (float dt : fired) EXPECT_GE(dt, 1.0f);
    for (float dt : fired) EXPECT_LT(dt, 1.0f + 1.0f / 60 + 1e-4f);
}

// A timer fires on average exactly at its interval: frame time past a firing
// is carried into the next interval, summed in double, and a stall fires once.
TEST_F(SchedulerTest, TimersKeepTheirIntervalOnAverage) {
    struct Case {
        float interval;
        float delay;
        int frames;
        std::vector<int> firedAtFrames;  // the first few
        size_t firings;
    };
    // An interval of 0.025 s is 1.5 frames: it falls due at 1.5, 3, 4.5 and 6, so it fires in
    // frames 2, 3, 5 and 6, and 40 times in 60 frames. Restarting from each firing would give
    // every second frame, only 30. A delay replaces the first interval: 0.5 s is frame 30, then
    // one interval on is frame 90.
    const Case cases[] = {
        {.interval = 1.0f, .delay = 0, .frames = 600, .firedAtFrames = {60, 120, 180}, .firings = 10},
        {.interval = 0.025f, .delay = 0, .frames = 60, .firedAtFrames = {2, 3, 5, 6}, .firings = 40},
        {.interval = 1.0f, .delay = 0.5f, .frames = 150, .firedAtFrames = {30, 90, 150}, .firings = 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Node* n = Node::create();
        scene->addChild(n);
        std::vector<int> firedAt;
        int frame = 0;
        n->schedule([&](float) { firedAt.push_back(frame); }, "tick", c.interval, Scheduler::kRepeatForever,
                    c.delay);
        for (frame = 1; frame <= c.frames; ++frame) frames(1);
        EXPECT_EQ(firedAt.size(), c.firings);
        // Only the first few frames are listed in a case, so the record is cut to that length; the
        // minimum keeps a timer that fired too rarely from being padded with zeros.
        firedAt.resize(std::min(firedAt.size(), c.firedAtFrames.size()));
        EXPECT_EQ(firedAt, c.firedAtFrames);
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, AStallFiresOnceAndTheNextFiringKeepsThePhase) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<float> fired;
    n->schedule([&](float dt) { fired.push_back(dt); }, "tick", 1.0f);
    frames(30);
    frames(1, 3.75f);  // 0.5 + 3.75 s: one firing, 0.25 s carried
    ASSERT_EQ(fired.size(), 1u);
    // The callback is told the whole 4.25 s. The time is not lost to it, although four intervals
    // passed and it was called once.
    EXPECT_NEAR(fired[0], 4.25f, 1e-4);
    frames(44);  // 0.25 + 44/60 < 1
    EXPECT_EQ(fired.size(), 1u);
    frames(1);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(SchedulerTest, EveryFrameOnceAfterADelayAndARepeatCount) {
    Node* n = Node::create();
    scene->addChild(n);
    int everyFrame = 0, once = 0, thrice = 0;
    n->schedule([&](float) { ++everyFrame; }, "frame", 0);
    // The delay is longer than one frame of 1/60 s, so this fires in the second.
    n->scheduleOnce([&](float) { ++once; }, "once", 0.02f);
    // The count gives the repeats after the first firing, so 2 means three calls.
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
    // The node was resumed first, so only the stopped loop can hold the count at 0 now. Neither
    // pause is made up for later: five frames after the restart give exactly five calls.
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

// A loop at rest sleeps until the next timer that is more than a per-frame poll.
TEST_F(SchedulerTest, TheNextFiringLeavesOutPollsAndPausedTargets) {
    // One and a half frames lies above both 0 and 1/60 s, so the first two timers count as polls.
    // With nothing else scheduled the answer is infinity, meaning there is no firing to wake for.
    constexpr float kPoll = 1.5f / 60;
    Scheduler& scheduler = Engine::getInstance().getScheduler();
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([](float) {}, "every frame", 0);
    n->schedule([](float) {}, "ticker", 1.0f / 60);
    frames(1);
    EXPECT_EQ(scheduler.secondsUntilNextFiring(kPoll), std::numeric_limits<double>::infinity());
    n->schedule([](float) {}, "clock", 1.0f);
    n->scheduleOnce([](float) {}, "soon", 0.5f);  // once after a delay: due, though its interval is 0
    frames(6);
    EXPECT_NEAR(scheduler.secondsUntilNextFiring(kPoll), 0.5 - 6.0 / 60, 1e-4);
    // After 36 frames the 0.5 s timer has fired and dropped out, and the clock has 0.4 s to go.
    frames(30);
    EXPECT_NEAR(scheduler.secondsUntilNextFiring(kPoll), 1.0 - 36.0 / 60, 1e-4)
        << "the clock, once soon fired";
    n->pause();
    EXPECT_EQ(scheduler.secondsUntilNextFiring(kPoll), std::numeric_limits<double>::infinity());
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfAndScheduleAnother) {
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    n->schedule(
        [&](float) {
            ++first;
            // The callback removes its own timer while it is still running and then goes on to use
            // its captures, so the scheduler has to keep the function alive until it returns.
            n->unschedule("first");
            n->schedule([&](float) { ++second; }, "second", 0);
        },
        "first", 0);
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);  // starts in the frame after it was scheduled
}

}  // namespace engine::test
