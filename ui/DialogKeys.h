// What the desktop's keys and wheel do while a dialog is open: the dialog
// drawn on top takes them. Escape closes it as its own close button would
// (the result dialog leaves as its ok button, the exit dialog as its NO);
// the help text scrolls by line, page or to an end.
#pragma once

namespace engine {
class Node;
}  // namespace engine

namespace dialogkeys {

enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom };

// The open dialog drawn on top among the scene's children (a framed dialog,
// or the exit dialog while it shows), null when none is open.
engine::Node* topmost(engine::Node* scene);

// Closes the topmost dialog; false when none is open.
bool closeTopmost(engine::Node* scene);

// Scrolls the topmost dialog when it is the help text; false when it is not.
bool scrollTopmost(engine::Node* scene, Scroll scroll);
// Wheel notches, positive away from the player: towards the text's top.
bool wheelTopmost(engine::Node* scene, float notches);

}  // namespace dialogkeys
