#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

namespace engine::test {

namespace {

class Counted : public Node {
  public:
    static Counted* create(int* alive) {
        auto* n = new Counted();
        n->_alive = alive;
        ++*alive;
        n->autorelease();
        return n;
    }
    ~Counted() override { --*_alive; }

  private:
    int* _alive = nullptr;
};

}  // namespace

using LifetimeTest = EngineTest;

TEST_F(LifetimeTest, UnparentedObjectsGoAtTheEndOfTheFrameAndKeptOnesStay) {
    int alive = 0;
    Counted::create(&alive);
    scene->addChild(Counted::create(&alive));
    EXPECT_EQ(alive, 2);
    frames(1);
    EXPECT_EQ(alive, 1);
    scene->removeAllChildren();
    EXPECT_EQ(alive, 0);
}

TEST_F(LifetimeTest, ARunningActionKeepsItsTargetUntilItEnds) {
    int alive = 0;
    Counted* n = Counted::create(&alive);
    scene->addChild(n);
    n->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create()));
    scene->removeChild(n, /*cleanup=*/false);
    frames(1);
    EXPECT_EQ(alive, 1);  // the action holds it
    frames(5);
    EXPECT_EQ(alive, 0);
}

TEST_F(LifetimeTest, EndingTheEngineDestroysTheRunningSceneAtOnce) {
    int alive = 0;
    scene->addChild(Counted::create(&alive));
    frames(1);
    Engine::getInstance().end();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(Engine::getInstance().getRunningScene(), nullptr);
    EXPECT_TRUE(Engine::getInstance().hasEnded());
}

}  // namespace engine::test
