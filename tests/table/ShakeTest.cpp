// The jitter actions, stepped frame by frame through the engine's action manager.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <vector>

#include "GameHarness.h"
#include "cards/EmptyPoker.h"
#include "cards/Poker.h"
#include "cards/Shake.h"
#include "engine/core/Engine.h"
#include "engine/scene/Node.h"

namespace {

using table_test::GameHarness;
using table_test::kFrameTime;

// Runs the jitter actions on a bare node, or on a chain of linked cards, and checks the position
// after each frame. The fixture holds the node from SetUp to TearDown, and a test starts an action
// on it before calling step(), which moves the shared engine on by one fixed frame. The first test
// also relies on the process-wide lrand48 sequence: it seeds, records the expected draws, then
// seeds again for the action.
class ShakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _node = engine::Node::create();
        _node->retain();
        _node->setPosition(100, 200);
    }
    void TearDown() override { _node->release(); }

    void step() { engine::Engine::getInstance().stepFrame(kFrameTime); }

    // The draw lrand48 makes for one offset, as the jitter computes it.
    static float draw(float strength) {
        // lrand48 gives 0 to 2^31 - 1, so u spans 0 to 1 and the result -strength to +strength:
        // strength 12 with u 0.25 gives -6. Strength 0 gives 0 but still uses up a draw.
        float u = static_cast<float>(lrand48()) / 2147483648.0f;
        return 2 * strength * u - strength;
    }

    GameHarness _harness;
    engine::Node* _node = nullptr;
};

TEST_F(ShakeTest, FallOffShakeFollowsTheGeneratorAndDecaysToItsStart) {
    const float duration = 0.12f;
    // The draws the jitter will make, x then y each frame, from the same seed.
    srand48(77);
    std::vector<float> draws;
    // Two draws for each of the at most 30 frames below, even indexes for x and odd for y; frame 3
    // reads draws 6 and 7.
    for (int i = 0; i < 60; ++i) draws.push_back(draw(i % 2 == 0 ? 12 : 0));
    srand48(77);
    _node->runAction(FallOffShake::createWithStrength(duration, 12, 0));
    float elapsed = 0;
    std::vector<float> xs;
    for (int frame = 0; frame < 30 && _node->getNumberOfRunningActions() > 0; ++frame) {
        step();
        // Elapsed moves on only after the checks, so the first frame has the full offset. At 0.03
        // of 0.12 s the factor is 0.75, and a draw of 8 shifts the node by 6.
        float falloff = std::max(0.0f, (duration - elapsed) / duration);
        float dx = draws[2 * frame] * falloff;
        float dy = draws[2 * frame + 1] * falloff;
        xs.push_back(_node->getPositionX());
        EXPECT_NEAR(_node->getPositionX(), 100 + dx, 1e-3) << "frame " << frame;
        EXPECT_FLOAT_EQ(_node->getPositionY(), 200 + dy) << "frame " << frame;
        EXPECT_LE(std::fabs(_node->getPositionX() - 100), 12.0f);
        elapsed = std::min(duration, elapsed + kFrameTime);
    }
    EXPECT_EQ(_node->getNumberOfRunningActions(), 0u);
    EXPECT_GE(xs.size(), 7u);
    EXPECT_EQ(_node->getPosition(), engine::Vec2(100, 200)) << "back exactly on its start";
}

TEST_F(ShakeTest, StartPointIsTakenWhenTheActionStarts) {
    // Created before the node moves to (40, 50), so ending there proves the start is not fixed
    // earlier. The extra reference keeps the pointer valid past stopAction.
    FallOffShake* shake = FallOffShake::createWithStrength(0.2f, 5, 5);
    shake->retain();
    _node->setPosition(40, 50);
    _node->runAction(shake);
    step();
    _node->stopAction(shake);
    EXPECT_EQ(_node->getPosition(), engine::Vec2(40, 50)) << "removed early, it puts the node back";
    shake->release();
}

TEST_F(ShakeTest, ShakeGrowsFromNothing) {
    _node->runAction(Shake::createWithStrength(0.5f, 10, 10));
    step();  // elapsed 0: no offset yet
    EXPECT_EQ(_node->getPosition(), engine::Vec2(100, 200));
    float largest = 0;
    for (int frame = 0; frame < 40 && _node->getNumberOfRunningActions() > 0; ++frame) {
        step();
        largest = std::max(largest, std::fabs(_node->getPositionX() - 100));
        EXPECT_LE(std::fabs(_node->getPositionY() - 200), 10.0f);
    }
    // Without this, an action that never moved the node would pass every other check.
    EXPECT_GT(largest, 0.0f);
    EXPECT_EQ(_node->getPosition(), engine::Vec2(100, 200));
}

TEST_F(ShakeTest, ACardShakesWithTheCardsLyingOnItInAColumn) {
    EmptyPoker* slot = EmptyPoker::create(6);
    slot->retain();
    std::vector<Poker*> column;
    BasePoker* below = slot;
    for (int id : {5, 30, 17}) {
        Poker* poker = Poker::create(id);
        poker->retain();
        poker->setFollowDelta(-40, -17);
        poker->setShowing(true);
        poker->setRowPosition(6);
        // Both directions are linked, from the slot up through 5, 30 and 17. Only the first card
        // is placed and shaken; the others must follow through these links to 560 and 520.
        below->setNextPoker(poker);
        poker->setPrePoker(below);
        below = poker;
        column.push_back(poker);
    }
    column[0]->setPosition(300, 600);
    column[0]->runAction(FallOffShake::createWithStrength(0.12f, 12, 0));
    bool moved = false;
    for (int frame = 0; frame < 12; ++frame) {
        step();
        const float dx = column[0]->getPositionX() - 300;
        moved = moved || dx != 0;
        for (int i = 1; i < 3; ++i) {
            EXPECT_FLOAT_EQ(column[i]->getPositionX() - 300, dx) << "frame " << frame << " card " << i;
            EXPECT_FLOAT_EQ(column[i]->getPositionY(), 600 - 40.0f * i);
        }
    }
    EXPECT_TRUE(moved);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(column[i]->getPosition(), engine::Vec2(300, 600 - 40.0f * i));
    for (Poker* poker : column) poker->release();
    slot->release();
}

}  // namespace
