/*
 * Holds the scene tree: a node retains its children, and each child points back with a plain
 * pointer that is cleared when it leaves. Geometry and appearance setters ignore an unchanged
 * value and otherwise mark the frame dirty, which is what gets the change drawn. World transforms
 * and displayed opacity and colour are not stored but computed by climbing the parents on each
 * call. Actions and timers live in the shared ActionManager and Scheduler, keyed by the node, so
 * cleanup() is what ends them when a node leaves.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/FrameDirty.h"
#include "engine/scene/NodeServices.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {

// Order of arrival: a global counter, so "newest among equal z-orders" is a plain comparison.
uint64_t nextOrderOfArrival() {
    // Shared by all nodes, so a child added again, to any parent, counts as newer than everything
    // before it.
    static uint64_t counter = 0;
    return ++counter;
}

ActionManager& actions() { return NodeServices::current().actionManager(); }
Scheduler& scheduler() { return NodeServices::current().scheduler(); }

}  // namespace

Node::Node() {
    // Serials start at 1 and are not reused when a node goes.
    static uint64_t serials = 0;
    _serial = ++serials;
}

Node::~Node() {
    // Timers do not retain their target: a node that goes without cleanup must not leave one behind.
    scheduler().unscheduleAllForTarget(this);
    // Children held elsewhere outlive this node, so their parent pointers must be cleared. They
    // keep their actions and timers.
    releaseChildren(false);
}

Node* Node::create() { return initAndAutorelease(new (std::nothrow) Node()); }

void Node::markDirty() const { markFrameDirty(); }

// --- children ---------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_zOrder : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->_tag : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that already has a parent is left where it is: to move a node, remove it from the
    // old parent first.
    if (!child || child->_parent || child == this) return;
    child->_parent = this;
    child->_tag = tag;
    insertChild(child, zOrder);
    markDirty();
}

void Node::insertChild(Node* child, int zOrder) {
    child->_zOrder = zOrder;
    // The list itself stays in order of adding; drawing order comes from z-order and this number,
    // sorted when needed.
    child->_orderOfArrival = nextOrderOfArrival();
    _children.push_back(child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    // The parent can match while the list does not: releaseChildren() empties the list before it
    // cleans the children up, and a child that removes itself during that cleanup ends here.
    if (it == _children.end()) return;
    RefPtr<Node> held = std::move(*it);  // let go last, once the child no longer points here
    _children.erase(it);
    // Runs after the child has left the list but while its parent is still set, so whatever the
    // cleanup triggers can still reach the parent.
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    markDirty();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    releaseChildren(cleanup);
    markDirty();
}

// In order of adding, each child is cleaned up, left parentless and let go
// before the next: one freed here never points back at this node.
void Node::releaseChildren(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // The list is emptied first, so changes made to it during a child's cleanup do not disturb
    // this loop. A child added meanwhile goes into the new list and stays.
    children.swap(_children);
    for (RefPtr<Node>& slot : children) {
        RefPtr<Node> child = std::move(slot);
        if (cleanup) child->cleanup();
        child->_parent = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may be gone when the call returns;
    // nothing here touches it afterwards.
    if (_parent) _parent->removeChild(this, cleanup);
}

// Looks at direct children only and returns the one added first if several share the tag.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

std::vector<Node*> Node::sortedChildren() const {
    // Plain pointers that do not retain: the result is good only while the children stay alive.
    std::vector<Node*> sorted(_children.begin(), _children.end());
    std::sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        if (a->_zOrder != b->_zOrder) return a->_zOrder < b->_zOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    return sorted;
}

// --- geometry ---------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (_position == position) return;
    _position = position;
    markDirty();
}

// The qualified call goes to this class's own setter, even where a subclass overrides it. The
// scale shorthands below do the same.
void Node::setPosition(float x, float y) { Node::setPosition(Vec2(x, y)); }

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    markDirty();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    markDirty();
}

void Node::setScale(float scale) { Node::setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markDirty();
}

void Node::setScaleX(float scaleX) { Node::setScale(scaleX, _scaleY); }

void Node::setScaleY(float scaleY) { Node::setScale(_scaleX, scaleY); }

void Node::setRotation(float degrees) {
    if (_rotation == degrees) return;
    _rotation = degrees;
    markDirty();
}

// In the parent's space and without rotation. A 100 x 50 node at (200, 100) with scale 2 and
// anchor (0.5, 0.5) gives size 200 x 100 and origin (200 - 100, 100 - 50) = (100, 50).
Rect Node::getBoundingBox() const {
    Size size(_contentSize.width * _scaleX, _contentSize.height * _scaleY);
    Vec2 origin(_position.x - _anchorPoint.x * size.width, _position.y - _anchorPoint.y * size.height);
    return Rect(origin, size);
}

// Unlike getBoundingBox(), this takes in the rotation and the transforms of all ancestors.
Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyToRect(Rect(Vec2(), _contentSize));
}

AffineTransform Node::nodeToParentTransform() const {
    // Anchor to origin, scale, rotate (clockwise on screen), then place the anchor at the position.
    const float ax = _anchorPoint.x * _contentSize.width;
    const float ay = _anchorPoint.y * _contentSize.height;
    // Negated so that positive degrees turn clockwise with y pointing up: at 90 degrees cosR is
    // about 0 and sinR is -1, so the x axis (1, 0) maps to (a, b) = (0, -1), pointing down.
    const float radians = -_rotation * static_cast<float>(M_PI) / 180.0f;
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform t;
    t.a = cosR * _scaleX;
    t.b = sinR * _scaleX;
    t.c = -sinR * _scaleY;
    t.d = cosR * _scaleY;
    // The translation is whatever is left after the anchor has been scaled and rotated, so the
    // anchor lands exactly on the position. Unrotated at scale 1, a width of 100 with anchor 0.5
    // gives tx = x - 50.
    t.tx = _position.x - (t.a * ax + t.c * ay);
    t.ty = _position.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last.
    for (const Node* p = _parent; p; p = p->_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return nodeToWorldTransform().inverted().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// --- appearance -------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    markDirty();
}

// Checks the visible flags only: a node outside the window or clipped away still counts as
// visible.
bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->_parent) {
        if (!n->_visible) return false;
    }
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    if (_opacity == opacity) return;
    _opacity = opacity;
    markDirty();
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned opacity = _opacity;
    // The climb ends at the first parent that does not cascade, leaving out its opacity and that
    // of everything above it. Division truncates at each level: 255 under 128 under 200 gives 128,
    // then 128 * 200 / 255 = 100.
    for (const Node* child = this; child->_parent && child->_parent->_cascadeOpacity;
         child = child->_parent) {
        opacity = opacity * child->_parent->_opacity / 255;
    }
    return static_cast<uint8_t>(opacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    markDirty();
}

void Node::setColor(const Color3B& color) {
    if (_color == color) return;
    _color = color;
    markDirty();
}

Color3B Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    // Same climb as for opacity, but governed by the separate colour flag.
    for (const Node* child = this; child->_parent && child->_parent->_cascadeColor; child = child->_parent) {
        const Color3B& c = child->_parent->_color;
        r = r * c.r / 255;
        g = g * c.g / 255;
        b = b * c.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    markDirty();
}

// --- order ------------------------------------------------------------------

void Node::setZOrder(int zOrder) {
    // Setting the same z-order keeps the node's place among its equals; only a real change moves
    // it in front of them.
    if (_zOrder == zOrder) return;
    _zOrder = zOrder;
    // A new z-order makes the node the newest among its equals.
    _orderOfArrival = nextOrderOfArrival();
    markDirty();
}

// --- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The action starts at once but is first stepped by a later pass of the manager, and not
    // before resume() if this node is paused. The manager retains it, so the caller need not.
    actions().addAction(action, this, false);
    return action;
}

// Matched by the action alone, whichever node it runs on; the tag versions below are limited to
// this node.
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions().removeAllActionsByTag(tag, this); }
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return actions().getNumberOfRunningActionsByTag(this, tag);
}

size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- timers -----------------------------------------------------------------

void Node::schedule(const Callback& callback, const std::string& key, float interval) {
    scheduler().schedule(callback, this, key, interval, Scheduler::kRepeatForever, 0, false);
}

void Node::schedule(const Callback& callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(callback, this, key, interval, repeat, delay, false);
}

void Node::scheduleOnce(const Callback& callback, const std::string& key, float delay) {
    scheduler().scheduleOnce(callback, this, key, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// Affects this node only; its children keep running.
void Node::pause() {
    actions().pauseTarget(this);
    scheduler().pauseTarget(this);
}

void Node::resume() {
    actions().resumeTarget(this);
    scheduler().resumeTarget(this);
}

void Node::cleanup() {
    // A running action retains its target, so a node removed without cleanup stays alive until its
    // actions end. Stopping them here lets it go.
    stopAllActions();
    unscheduleAllCallbacks();
    // Recurses through the whole subtree; the children stay attached.
    for (Node* child : _children) child->cleanup();
}

}  // namespace engine
