// Draws node trees through a renderer: the walk that turns a tree into the
// renderer's draw list. Children are sorted by (z-order, order of arrival),
// negative z-orders drawn before their parent and the rest after it; hidden
// subtrees are skipped; clipping nodes clip their children; each node draws
// itself (Node::draw) with its displayed opacity and tint.
#pragma once

#include "engine/base/Types.h"

namespace engine {

class Node;
class Renderer;
struct DrawState;

// Walks the tree into the renderer's list, mapped by `designToPixels` and with
// nothing outside `clipInPixels` where given; the caller draws the list.
void buildDrawList(Renderer& renderer, Node* root, const AffineTransform& designToPixels,
                   const Rect* clipInPixels);
// Draws the tree into whatever target is current, whole.
void drawTree(Renderer& renderer, Node* root, const AffineTransform& designToPixels);
// As drawTree, with nothing drawn outside `clipInPixels` (the letterboxed design area).
void drawTree(Renderer& renderer, Node* root, const AffineTransform& designToPixels,
              const Rect& clipInPixels);
// Draws a node a widget owns but does not hold as a child (its picture, its
// title) inside the widget: in the widget's space, with the widget's displayed
// opacity and tint multiplied into the part's own.
void drawPart(Renderer& renderer, Node* part, const DrawState& owner);

}  // namespace engine
