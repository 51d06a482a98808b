/*
 * Checks when nodes are destroyed, by counting live objects and reading reference counts at chosen
 * moments. New nodes are autoreleased: the pool holds a reference until the end of the frame, so
 * tests run one frame before they expect a count of 1. After that a node lives through its parent,
 * a running action or a RefPtr, and goes as soon as the last of these lets go.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine::test {

namespace {

// What became of the counted nodes: how many live, and how many went while
// still pointing at a parent (none should).
struct Tally {
    int alive = 0;
    int freedWithParent = 0;
};

class Counted : public Node {
  public:
    static Counted* create(Tally* tally) {
        auto* n = new Counted();
        n->_tally = tally;
        ++tally->alive;
        n->autorelease();
        return n;
    }
    // The destructor writes to the tally, which is a local of the test. Every test therefore has
    // to bring alive down to 0 before it returns, or the fixture's reset would destroy nodes that
    // point at a dead tally.
    ~Counted() override {
        --_tally->alive;
        if (getParent()) ++_tally->freedWithParent;
    }

  private:
    Tally* _tally = nullptr;
};

}  // namespace

using LifetimeTest = EngineTest;

TEST_F(LifetimeTest, UnparentedObjectsGoAtTheEndOfTheFrameAndKeptOnesStay) {
    Tally tally;
    Counted::create(&tally);
    scene->addChild(Counted::create(&tally));
    EXPECT_EQ(tally.alive, 2);
    frames(1);
    EXPECT_EQ(tally.alive, 1);
    // No frame is needed this time: the pool has already let go, so the scene held the last
    // reference.
    scene->removeAllChildren();
    EXPECT_EQ(tally.alive, 0);
}

TEST_F(LifetimeTest, ARunningActionKeepsItsTargetUntilItEnds) {
    Tally tally;
    Counted* n = Counted::create(&tally);
    scene->addChild(n);
    n->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create()));
    // Without cleanup the action keeps running on a node that has left the scene, which makes the
    // action its only owner once the pool has drained.
    scene->removeChild(n, /*cleanup=*/false);
    frames(1);
    EXPECT_EQ(tally.alive, 1);  // the action holds it
    frames(5);
    EXPECT_EQ(tally.alive, 0);
}

TEST_F(LifetimeTest, EndingTheEngineDestroysTheRunningSceneAtOnce) {
    Tally tally;
    scene->addChild(Counted::create(&tally));
    frames(1);
    // The scene goes with its children inside this call, so the fixture's scene pointer must not
    // be used afterwards.
    Engine::getInstance().end();
    EXPECT_EQ(tally.alive, 0);
    EXPECT_EQ(Engine::getInstance().getRunningScene(), nullptr);
    EXPECT_TRUE(Engine::getInstance().hasEnded());
}

TEST_F(LifetimeTest, ANodeRemovingItselfFromItsOwnCallbackGoesOnceAndOnlyAfterTheCallback) {
    Tally tally;
    Counted* byAction = Counted::create(&tally);
    Counted* byTimer = Counted::create(&tally);
    scene->addChild(byAction);
    scene->addChild(byTimer);
    frames(1);  // the pool lets go: the scene alone holds each
    ASSERT_EQ(byAction->getReferenceCount(), 1);
    ASSERT_EQ(byTimer->getReferenceCount(), 1);

    int callbacks = 0;
    // The callback uses byAction after removing it, which works only because the running action
    // still holds the node.
    byAction->runAction(CallFunc::create([&] {
        byAction->removeFromParent();
        // The running action holds it until the frame's actions are done.
        EXPECT_EQ(byAction->getParent(), nullptr);
        EXPECT_EQ(byAction->getReferenceCount(), 1);
        EXPECT_EQ(tally.alive, 2);
        ++callbacks;
    }));
    byTimer->scheduleOnce(
        [&](float) {
            // Timers do not hold their node: the callback keeps it for itself.
            RefPtr<Node> keepAlive(byTimer);
            byTimer->removeFromParent();
            EXPECT_EQ(byTimer->getParent(), nullptr);
            EXPECT_EQ(byTimer->getReferenceCount(), 1);
            // One is left, because the node removed by its action was freed before the timers of
            // the same frame ran. This one goes when keepAlive does, at the end of the callback.
            EXPECT_EQ(tally.alive, 1);
            ++callbacks;
        },
        "leave", 0);
    frames(1);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(tally.alive, 0);
    EXPECT_EQ(tally.freedWithParent, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(LifetimeTest, DestroyingAParentFreesTheChildrenNobodyHoldsAndOrphansTheKeptOnes) {
    Tally tally;
    Counted* parent = Counted::create(&tally);
    Counted* loose = Counted::create(&tally);
    Counted* kept = Counted::create(&tally);
    parent->addChild(loose);
    parent->addChild(kept);
    loose->addChild(Counted::create(&tally));
    scene->addChild(parent);
    RefPtr<Node> holder(kept);
    frames(1);
    // The parent and the holder each have one reference; the two siblings have only their
    // parent's.
    ASSERT_EQ(kept->getReferenceCount(), 2);

    scene->removeChild(parent);
    EXPECT_EQ(tally.alive, 1);  // the parent, the loose child and its own child went
    EXPECT_EQ(tally.freedWithParent, 0);
    // The kept child outlives its parent, so its parent pointer has to be cleared or it would
    // dangle.
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1);

    holder = nullptr;
    EXPECT_EQ(tally.alive, 0);
}

TEST_F(LifetimeTest, AReparentedChildLivesThroughTheMoveAndEndsOwnedByItsNewParent) {
    Tally tally;
    Node* from = Node::create();
    Node* to = Node::create();
    Counted* child = Counted::create(&tally);
    scene->addChild(from);
    scene->addChild(to);
    from->addChild(child);
    frames(1);
    ASSERT_EQ(child->getReferenceCount(), 1);

    {
        // The old parent has the only reference, so removing the child without this one would free
        // it before addChild could take it. While it is between parents, the count of 1 is this
        // pointer's.
        RefPtr<Node> moving(child);
        from->removeChild(child, /*cleanup=*/false);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(child->getReferenceCount(), 1);
        to->addChild(child);
    }
    EXPECT_EQ(tally.alive, 1);
    EXPECT_EQ(child->getParent(), to);
    EXPECT_EQ(child->getReferenceCount(), 1);  // the new parent's
    EXPECT_EQ(from->getChildrenCount(), 0u);
    ASSERT_EQ(to->getChildrenCount(), 1u);
    EXPECT_EQ(to->getChildren().front().get(), child);

    scene->removeChild(to);
    EXPECT_EQ(tally.alive, 0);
    EXPECT_EQ(tally.freedWithParent, 0);
}

}  // namespace engine::test
