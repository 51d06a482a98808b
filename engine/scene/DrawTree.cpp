/*
 * Walks a node tree depth first and records each visible node as an item in the renderer's list.
 * Transforms and draw orders are passed down the recursion, while displayed opacity and colour are
 * asked of each node. buildDrawList() brackets the walk with beginList() and endList(), and the
 * drawTree() overloads then draw the list. drawPart() stands apart: it draws one node directly,
 * using its owner's state.
 */
#include "engine/scene/DrawTree.h"

#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Truncating, as Node computes displayed values.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t(unsigned(a) * unsigned(b) / 255); }

Color3B multiply(const Color3B& a, const Color3B& b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

class TreeWalk {
  public:
    explicit TreeWalk(Renderer& renderer) : _renderer(renderer) {}

    void visit(Node* node, const AffineTransform& parentToDesign, uint64_t parentOrder) {
        if (!node->isVisible()) return;
        AffineTransform nodeToDesign = parentToDesign.concat(node->nodeToParentTransform());
        const uint64_t order = Renderer::drawOrder(parentOrder, node->getZOrder(), node->getOrderOfArrival());

        // Children are sorted into the shared scratch vector (no allocation once it
        // has grown); the recursion appends after this node's range and trims back.
        // Plain pointers: drawing changes no node's children, so their parents hold them throughout.
        size_t first = _drawOrder.size();
        const auto& children = node->getChildren();
        _drawOrder.insert(_drawOrder.end(), children.begin(), children.end());
        size_t last = _drawOrder.size();
        // The order of Node::sortedChildren(), without its copy.
        auto drawsBefore = [](const Node* a, const Node* b) {
            // Numbers of arrival are unique among siblings, so no two children compare equal and
            // an unstable sort gives one fixed result.
            return a->getZOrder() != b->getZOrder() ? a->getZOrder() < b->getZOrder()
                                                    : a->getOrderOfArrival() < b->getOrderOfArrival();
        };
        auto begin = _drawOrder.begin() + std::ptrdiff_t(first),
             end = _drawOrder.begin() + std::ptrdiff_t(last);
        // Checking first is cheaper than sorting when the children already stand in drawing order.
        if (!std::is_sorted(begin, end, drawsBefore)) std::sort(begin, end, drawsBefore);

        bool clips = node->clipsChildren();
        // When pushClip() reports that nothing would show, the node and its whole subtree are
        // skipped, but the clip is still popped below.
        bool anythingShows = !clips || _renderer.pushClip(nodeToDesign, node->getContentSize());
        if (anythingShows) {
            size_t next = first;
            // With children at z-orders -1, 0 and 2, this loop draws the first, the node draws
            // itself, and the last loop draws the other two. Both loops index the vector, since
            // the recursion may reallocate it and invalidate iterators.
            for (; next < last && _drawOrder[next]->getZOrder() < 0; ++next)
                visit(_drawOrder[next], nodeToDesign, order);
            _renderer.beginItem(order);
            DrawState state{nodeToDesign, node->getDisplayedOpacity(), node->getDisplayedColor()};
            node->draw(_renderer, state);
            _renderer.endItem(node->getSerial());
            for (; next < last; ++next) visit(_drawOrder[next], nodeToDesign, order);
        }
        if (clips) _renderer.popClip();
        _drawOrder.resize(first);
    }

  private:
    Renderer& _renderer;
    // Every walk's scratch: trees are drawn on the rendering thread, one at a time.
    static inline std::vector<Node*> _drawOrder;
};

}  // namespace

void buildDrawList(Renderer& renderer, Node* root, const AffineTransform& designToPixels,
                   const Rect* clipInPixels) {
    renderer.beginList(designToPixels, clipInPixels);
    if (root) {
        TreeWalk(renderer).visit(
            root, root->getParent() ? root->getParent()->nodeToWorldTransform() : AffineTransform{}, 0);
    }
    renderer.endList();
}

void drawTree(Renderer& renderer, Node* root, const AffineTransform& designToPixels) {
    buildDrawList(renderer, root, designToPixels, nullptr);
    renderer.drawList();
}

void drawTree(Renderer& renderer, Node* root, const AffineTransform& designToPixels,
              const Rect& clipInPixels) {
    buildDrawList(renderer, root, designToPixels, &clipInPixels);
    renderer.drawList();
}

void drawPart(Renderer& renderer, Node* part, const DrawState& owner) {
    if (!part || !part->isVisible()) return;
    // The part has no parent to inherit from, so the owner's values are multiplied in here:
    // opacity 200 in an owner at 128 gives 200 * 128 / 255 = 100. Only the part itself is drawn,
    // not its children.
    DrawState state{owner.transform.concat(part->nodeToParentTransform()),
                    multiply(part->getOpacity(), owner.opacity), multiply(part->getColor(), owner.color)};
    part->draw(renderer, state);
}

}  // namespace engine
