// Draws a scene through SDL's 2D renderer: children sorted by (z-order, order
// of arrival), negative z-orders before their parent, the rest after; opacity
// and tint as displayed values; clipping nodes clip their children; the
// design area letterboxed into the target by the view's show-all transform.
// The desktop renders into a window, the headless runner into a software
// surface of the frame's size. Does not own the SDL renderer.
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
    SDL_Renderer* sdl() const { return _sdl; }

    // Clears the target (bars black), draws the tree with the view's mapping, presents.
    void drawScene(Node* scene, const View& view);
    // The same into whatever target is current, with an explicit design->pixel mapping.
    void drawTree(Node* root, const AffineTransform& designToPixels);

    // Primitives for Node::draw; `rect` is in the node's own space, state maps it to design points.
    void drawTexture(const Texture& texture, const Rect& rect, const struct DrawState& state, bool additive);
    void drawText(const TextImage& text, const Rect& rect, const struct DrawState& state);
    void fillRect(const Rect& rect, const struct DrawState& state, const Color3B& color, uint8_t opacity);

private:
    void visit(Node* node, const struct DrawState& parent, bool parentCascadesOpacity);

    SDL_Renderer* _sdl;
    AffineTransform _designToPixels;
    std::vector<Rect> _clips;  // in pixels
};

}  // namespace engine
