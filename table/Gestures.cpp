/*
 * Feeds made-up touches into the engine's single touch dispatcher. A touch opens with press, and
 * only after it returns true do moveTo, release or cancel have a touch of ours to act on; tap and
 * drag run that whole order themselves.
 */
#include "table/Gestures.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchDispatcher.h"
#include "engine/ui/Widget.h"

namespace gestures {

namespace {

// Below the top edge, inside the narrowest strip a column shows of a card.
constexpr float kGrabInset = 6;

engine::TouchDispatcher& touches() { return engine::Engine::getInstance().getTouchDispatcher(); }

}  // namespace

engine::Vec2 grabPoint(const engine::Node* card) {
    const engine::Rect box = card->getWorldBoundingBox();
    // The cap keeps the point inside a low box: 8 points high gives min(6, 4) = 4, its middle.
    return {box.getMidX(), box.getMaxY() - std::min(kGrabInset, box.size.height / 2)};
}

bool press(engine::Widget* target, const engine::Vec2& point) {
    engine::Scene* scene = engine::Engine::getInstance().getRunningScene();
    if (scene == nullptr || target == nullptr || touches().isTouching()) return false;
    touches().touchBegan(scene, point);
    // Who receives a touch is known only once it has been dispatched, so this test must follow
    // touchBegan.
    if (touches().holds(target)) return true;
    cancel(point);
    return false;
}

void moveTo(const engine::Vec2& point) { touches().touchMoved(point); }

void release(const engine::Vec2& point) { touches().touchEnded(point); }

void cancel(const engine::Vec2& point) { touches().touchCancelled(point); }

bool tap(engine::Widget* target, const engine::Vec2& point) {
    if (!press(target, point)) return false;
    release(point);
    return true;
}

bool drag(engine::Widget* target, const engine::Vec2& from, const engine::Vec2& to) {
    // A failed press leaves no touch of ours open, so there is nothing to release.
    if (!press(target, from)) return false;
    moveTo(to);
    release(to);
    return true;
}

}  // namespace gestures
