// Touches made for the player, by the keyboard and by redo: they go through
// the engine's touch dispatcher exactly as a finger's would, so every mask,
// dialog and rule a finger meets holds for them too. Points are design
// points of the window.
#pragma once

#include "engine/base/Types.h"

namespace engine {
class Node;
class Widget;
}  // namespace engine

namespace gestures {

// Where a card is taken: just inside its top edge, the strip that no card
// lying on it in a column covers.
engine::Vec2 grabPoint(const engine::Node* card);

// A touch begins at `point` and is kept when `target` received it. When
// something above the target took it (a mask, a dialog), it is cancelled at
// once, so that nothing acts on it; false then, and while a touch (the
// mouse's) is already in progress.
bool press(engine::Widget* target, const engine::Vec2& point);
void moveTo(const engine::Vec2& point);
void release(const engine::Vec2& point);
void cancel(const engine::Vec2& point);

// A quick tap: pressed and released at one point within one frame.
bool tap(engine::Widget* target, const engine::Vec2& point);
// Pressed at `from`, moved once to `to` and released there, within one frame.
bool drag(engine::Widget* target, const engine::Vec2& from, const engine::Vec2& to);

}  // namespace gestures
