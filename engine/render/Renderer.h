// Draws a scene through SDL's 2D renderer: children sorted by (z-order, order
// of arrival), negative z-orders before their parent, the rest after; opacity
// and tint as displayed values; clipping nodes clip their children; the
// design area letterboxed into the target by the view's show-all transform.
// Pictures are drawn in the variant nearest the mapping's pixels per point
// (Texture.h); sizes and places stay in design points.
// The desktop renders into a window, the headless runner into a software
// surface of the frame's size. Does not own the SDL renderer, but when it is
// destroyed it takes back the textures pictures made for that renderer, so
// destroy it before the SDL renderer.
#pragma once

#include <vector>

#include "engine/base/Types.h"

struct SDL_Renderer;

namespace engine {

class Node;
class View;
class Texture;
class TextImage;

class Renderer {
  public:
    explicit Renderer(SDL_Renderer* sdlRenderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    SDL_Renderer* sdl() const { return _sdl; }

    // Clears the target (bars black), draws the tree with the view's mapping, presents.
    void drawScene(Node* scene, const View& view);
    // The same into whatever target is current, with an explicit design->pixel mapping.
    void drawTree(Node* root, const AffineTransform& designToPixels);
    // As drawTree, with nothing drawn outside `clipInPixels` (the letterboxed design area).
    void drawTree(Node* root, const AffineTransform& designToPixels, const Rect& clipInPixels);
    // Maps design points of the window to pixels for this view (y flipped, bars offset).
    static AffineTransform designToPixels(const View& view);
    // Pixels per design point of the tree being drawn (the view's scale).
    float pixelsPerPoint() const;

    // Primitives for Node::draw; `rect` is in the node's own space, state maps it to design points.
    void drawTexture(const Texture& texture, const Rect& rect, const struct DrawState& state, bool additive);
    void drawText(const TextImage& text, const Rect& rect, const struct DrawState& state);
    void fillRect(const Rect& rect, const struct DrawState& state, const Color3B& color, uint8_t opacity);
    // Draws a node a widget owns but does not hold as a child (its picture, its
    // title) inside the widget: in the widget's space, with the widget's
    // displayed opacity and tint multiplied into the part's own.
    void drawPart(Node* part, const struct DrawState& owner);

  private:
    // Also picks the picture variant this mapping draws.
    void setDesignToPixels(const AffineTransform& designToPixels);
    void visit(Node* node, const AffineTransform& parentToDesign);
    void visitChildren(Node* node, size_t first, size_t last, const AffineTransform& nodeToDesign);
    // False when the clip leaves nothing to draw.
    bool pushClip(Node* node, const AffineTransform& nodeToDesign);
    void popClip();
    void applyClip();

    SDL_Renderer* _sdl;
    AffineTransform _designToPixels;
    int _pictureDensity = 1;
    std::vector<Rect> _clips;       // in pixels; nested clips are intersected
    std::vector<Node*> _drawOrder;  // reused by every frame: children sorted for drawing
};

}  // namespace engine
