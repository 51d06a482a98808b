// Game time against the engine's clock: the play clock and the idle count
// tick every second exactly (frame time past a tick is carried, not lost),
// and two fan slides of one waste card add up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameHarness.h"

namespace {

using namespace table_test;

constexpr const char* kGlow = "animation/Glimmer_huangdi.png";

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override { game.launch(); }
    GameHarness game;
};

TEST_F(ClockTest, TwoMinutesOfPlayReadTwoMinutes) {
    game.wait(4);
    game.tap({145.17f, 767});  // a column card's move starts the play clock
    game.wait(120);
    EXPECT_NE(game.findByText("02:00"), nullptr);
}

TEST_F(ClockTest, TheIdleGlowAppearsAfterTwentyOneSeconds) {
    // The idle count starts with the table; the deal's frames count too.
    const double start = engine::Engine::getInstance().getTotalTime();
    while (!game.findByImage(kGlow) && engine::Engine::getInstance().getTotalTime() - start < 30) game.step();
    ASSERT_NE(game.findByImage(kGlow), nullptr);
    EXPECT_NEAR(engine::Engine::getInstance().getTotalTime(), 21.0, 1.5 * kFrameTime);
}

// Draw one; three draws, then two quick taps on the waste's top card: each
// slides the fan while the other's slide is still running.
TEST_F(ClockTest, TwoFanSlidesOfOneCardAddUp) {
    game.wait(5);
    for (int i = 0; i < 3; ++i) {
        game.tap({586.6f, 924.6f});
        game.wait(0.3f);
    }
    game.tap({586, 924});
    game.step(4);
    game.tap({585.8f, 923.8f});
    game.wait(0.5f);
    ASSERT_TRUE(game.settle());
    // The fan: every waste card at the resting place but the two on top, each further right.
    std::vector<float> xs;
    for (Poker* poker : game.cards()) {
        if (poker->getRowPosition() == 1) xs.push_back(poker->getPositionX());
    }
    ASSERT_EQ(xs.size(), 5u);
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i + 2 < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], xs[0]);
    EXPECT_GT(xs[3], xs[0] + 10);
    EXPECT_GT(xs[4], xs[3] + 10);
}

}  // namespace
