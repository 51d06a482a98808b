/*
 * Checks what a node derives from its own settings and its parent's: drawing order, bounding box,
 * world coordinates, displayed opacity and colour, and whether a frame needs drawing. Most tests
 * read the result right after setting values, with no frame in between, so these results must be
 * up to date at once.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/scene/FrameDirty.h"
#include "engine/scene/Node.h"

namespace engine::test {

namespace {

std::vector<Node*> drawOrder(Node* parent) { return parent->sortedChildren(); }

}  // namespace

using NodeTest = EngineTest;

TEST_F(NodeTest, EqualZOrdersDrawInOrderOfArrivalAndAChangedZMakesTheNodeNewest) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 1);
    scene->addChild(c, 0);
    EXPECT_EQ(drawOrder(scene), (std::vector<Node*>{c, a, b}));

    a->setZOrder(1);  // the value it has: nothing changes
    EXPECT_EQ(drawOrder(scene), (std::vector<Node*>{c, a, b}));

    // Setting a different z counts as a new arrival even when the old value returns at once. That
    // is why a now comes after b, while the call above with an unchanged z left the order alone.
    a->setZOrder(300);
    a->setZOrder(1);  // back to 1, but now the newest among the 1s
    EXPECT_EQ(drawOrder(scene), (std::vector<Node*>{c, b, a}));
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorAndScaleAndTouchingEdgesIntersect) {
    Node* n = Node::create();
    n->setContentSize({80, 112});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 200);
    n->setScale(2, 0.5f);
    // The size is 80 * 2 by 112 * 0.5, so 160 by 56. Half of each is taken from the position: 100
    // - 80 = 20 and 200 - 28 = 172.
    EXPECT_EQ(n->getBoundingBox(), Rect(20, 172, 160, 56));

    const Rect left(0, 0, 10, 10);
    EXPECT_TRUE(left.intersectsRect(Rect(10, 0, 10, 10)));  // shared edge
    EXPECT_TRUE(left.intersectsRect(Rect(10, 10, 5, 5)));   // shared corner
    EXPECT_FALSE(left.intersectsRect(Rect(10.01f, 0, 10, 10)));
}

TEST_F(NodeTest, SpaceConversionRoundTripsThroughScaledAnchoredParents) {
    Node* parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(320, 568);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 20);
    parent->addChild(child);
    scene->addChild(parent);

    // Parent origin in world: 320 - 0.5*200*2 = 120, 568 - 0.5*100*2 = 468.
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(140, 508));
    EXPECT_EQ(parent->convertToNodeSpace({140, 508}), Vec2(10, 20));
}

TEST_F(NodeTest, OpacityAndColourMultiplyOnlyThroughCascadingParents) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(255);
    // Cascading is off until asked for, so the parent's 128 does not reach the child yet.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    // Switching it on must also apply the values set earlier; nothing sets them again.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, AnIdleFrameLeavesNothingToDraw) {
    Node* n = Node::create();
    scene->addChild(n);
    frames(1);
    // Building the scene marked the frame as dirty. Taking the mark clears it, so the check below
    // sees only what the idle frames do.
    takeFrameDirty();
    frames(3);
    EXPECT_FALSE(isFrameDirty());
    n->setPosition(1, 1);
    EXPECT_TRUE(isFrameDirty());
}

}  // namespace engine::test
