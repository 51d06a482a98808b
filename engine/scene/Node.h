// A node of the scene graph: position, anchor, scale, visibility, opacity,
// tint, z-order and tag, with children it owns and actions and
// timers it runs. Change a node only on the rendering thread. Every visual
// change marks the frame dirty, so an unchanged scene is not drawn again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class DumpFields;
class Renderer;
struct DrawState;  // render/Renderer.h: where and how the walk draws a node

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // --- children ---------------------------------------------------------
    // Adding makes the child the newest among its z-order (drawn above equals).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // With cleanup the child's actions and timers (and its subtree's) stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    // In order of adding; use sortedChildren() for draw order.
    const std::vector<RefPtr<Node>>& getChildren() const { return _children; }
    // Children by (z-order, order of arrival): the draw order. The pointers are
    // the children's as they stand now; the parent still owns them.
    std::vector<Node*> sortedChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }

    // --- geometry ---------------------------------------------------------
    // The anchor point's place in the parent's space.
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(x, _position.y); }
    void setPositionY(float y) { setPosition(_position.x, y); }
    // Normalised: (0, 0) bottom-left, (1, 1) top-right of the content.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }  // the x scale when they differ
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees clockwise; only effects use it (the table has no rotation).
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    // In the parent's space: origin = position − anchor × size × scale, size = size × scale.
    Rect getBoundingBox() const;
    // The content rectangle's box in world (window design point) space.
    Rect getWorldBoundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // --- appearance -------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    // True when this node and all its ancestors are visible.
    bool isVisibleOnScreen() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    // Own opacity times the parent's displayed opacity when the parent cascades.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // --- order and identity ----------------------------------------------
    // A different value makes the node the newest among its new z-order;
    // the value it already has changes nothing.
    virtual void setZOrder(int zOrder);
    int getZOrder() const { return _zOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    // Unique for the process's life, unlike the address (the renderer tracks nodes by it).
    uint64_t getSerial() const { return _serial; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // --- actions ------------------------------------------------------------
    // The running action retains this node until it ends or is stopped.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActionsByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers (keyed by name; see Scheduler) ------------------------------
    using Callback = std::function<void(float dt)>;
    void schedule(const Callback& callback, const std::string& key, float interval = 0);
    void schedule(const Callback& callback, const std::string& key, float interval, unsigned repeat,
                  float delay);
    void scheduleOnce(const Callback& callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pause / resume this node's actions and timers.
    void pause();
    void resume();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();

    // --- drawing and inspection --------------------------------------------
    // Draws this node's own content (not its children). State is in world design points.
    virtual void draw(Renderer& renderer, const DrawState& state) {}
    // Clipping nodes return true: their children are clipped to their box.
    virtual bool clipsChildren() const { return false; }
    // The kind written as "type" in the scene dump.
    virtual const char* typeName() const { return "Node"; }
    // Whether touches reach it ("touch" in the scene dump): widgets with touch enabled.
    virtual bool takesTouches() const { return false; }
    // The picture file as requested, "" when none.
    virtual std::string imageFile() const { return ""; }
    // The text shown, when the node has one.
    virtual bool hasText() const { return false; }
    virtual std::string text() const { return ""; }
    // What this node's class adds to its entry in the scene dump.
    virtual void writeDumpFields(DumpFields& fields) const {}

  protected:
    Node();
    void markDirty() const;

  private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void releaseChildren(bool cleanup);

    Node* _parent = nullptr;
    std::vector<RefPtr<Node>> _children;
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _visible = true;
    uint8_t _opacity = 255;
    Color3B _color;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;
    int _zOrder = 0;
    uint64_t _orderOfArrival = 0;
    uint64_t _serial;
    int _tag = kInvalidTag;
    std::string _name;
};

}  // namespace engine
