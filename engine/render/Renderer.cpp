#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/View.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Without rotation a quad is an axis-aligned rectangle: SDL's copy path is the
// fast one (the software renderer blits it directly).
bool isAxisAligned(const AffineTransform& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }

// Truncating, as Node computes displayed values.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t(unsigned(a) * unsigned(b) / 255); }

Color3B multiply(const Color3B& a, const Color3B& b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

SDL_FRect pixelBox(const Vec2& p0, const Vec2& p1) {
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

SDL_Rect toSdlRect(const Rect& r) {
    return {int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
}

// The intersection of two pixel rectangles; an empty one when they do not overlap.
Rect intersect(const Rect& a, const Rect& b) {
    float left = std::max(a.getMinX(), b.getMinX()), right = std::min(a.getMaxX(), b.getMaxX());
    float top = std::max(a.getMinY(), b.getMinY()), bottom = std::min(a.getMaxY(), b.getMaxY());
    return {left, top, std::max(0.f, right - left), std::max(0.f, bottom - top)};
}

// The four corners of a node-space rectangle in pixels, in the order
// top-left, top-right, bottom-right, bottom-left of the picture.
void cornersInPixels(const AffineTransform& m, const Rect& r, SDL_Vertex (&quad)[4]) {
    const Vec2 corners[4] = {{r.getMinX(), r.getMaxY()},
                             {r.getMaxX(), r.getMaxY()},
                             {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMinY()}};
    const SDL_FPoint texCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(corners[i]);
        quad[i].position = {p.x, p.y};
        quad[i].tex_coord = texCoords[i];
    }
}

void drawQuad(SDL_Renderer* sdl, SDL_Texture* texture, SDL_Vertex (&quad)[4], SDL_Color color) {
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (SDL_Vertex& vertex : quad) vertex.color = color;
    SDL_RenderGeometry(sdl, texture, quad, 4, kIndices, 6);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdlRenderer) : _sdl(sdlRenderer) {}

// Pictures outlive renderers (the caches keep them): none may keep a texture
// that dies with the SDL renderer.
Renderer::~Renderer() { Texture::forgetRenderer(_sdl); }

AffineTransform Renderer::designToPixels(const View& view) {
    // Pixel y grows downwards: the design area's top edge is the viewport's top row.
    Rect viewport = view.getViewportInPixels();
    float scale = view.getScale();
    return {scale, 0, 0, -scale, viewport.origin.x, viewport.origin.y + viewport.size.height};
}

float Renderer::pixelsPerPoint() const {
    return std::sqrt(
        std::fabs(_designToPixels.a * _designToPixels.d - _designToPixels.b * _designToPixels.c));
}

void Renderer::setDesignToPixels(const AffineTransform& designToPixels) {
    _designToPixels = designToPixels;
    _pictureDensity = pictureDensityFor(pixelsPerPoint());
}

void Renderer::drawScene(Node* scene, const View& view) {
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 255);
    SDL_RenderClear(_sdl);
    if (scene) drawTree(scene, designToPixels(view), view.getViewportInPixels());
    SDL_RenderPresent(_sdl);
}

void Renderer::drawTree(Node* root, const AffineTransform& designToPixels) {
    setDesignToPixels(designToPixels);
    _clips.clear();
    applyClip();
    if (root) visit(root, root->getParent() ? root->getParent()->nodeToWorldTransform() : AffineTransform{});
}

void Renderer::drawTree(Node* root, const AffineTransform& designToPixels, const Rect& clipInPixels) {
    setDesignToPixels(designToPixels);
    _clips.assign(1, clipInPixels);
    applyClip();
    if (root) visit(root, root->getParent() ? root->getParent()->nodeToWorldTransform() : AffineTransform{});
    _clips.clear();
    applyClip();
}

void Renderer::visit(Node* node, const AffineTransform& parentToDesign) {
    if (!node->isVisible()) return;
    AffineTransform nodeToDesign = parentToDesign.concat(node->nodeToParentTransform());

    // Children are sorted into the shared scratch vector (no allocation once it
    // has grown); the recursion appends after this node's range and trims back.
    size_t first = _drawOrder.size();
    const auto& children = node->getChildren();
    _drawOrder.insert(_drawOrder.end(), children.begin(), children.end());
    size_t last = _drawOrder.size();
    // The order of Node::sortedChildren(), without its copy.
    auto drawsBefore = [](const Node* a, const Node* b) {
        return a->getZOrder() != b->getZOrder() ? a->getZOrder() < b->getZOrder()
                                                : a->getOrderOfArrival() < b->getOrderOfArrival();
    };
    auto begin = _drawOrder.begin() + std::ptrdiff_t(first), end = _drawOrder.begin() + std::ptrdiff_t(last);
    if (!std::is_sorted(begin, end, drawsBefore)) std::sort(begin, end, drawsBefore);

    bool clips = node->clipsChildren();
    bool anythingShows = !clips || pushClip(node, nodeToDesign);
    if (anythingShows) {
        size_t next = first;
        for (; next < last && _drawOrder[next]->getZOrder() < 0; ++next)
            visit(_drawOrder[next], nodeToDesign);
        DrawState state{nodeToDesign, node->getDisplayedOpacity(), node->getDisplayedColor()};
        node->draw(*this, state);
        for (; next < last; ++next) visit(_drawOrder[next], nodeToDesign);
    }
    if (clips) popClip();
    _drawOrder.resize(first);
}

bool Renderer::pushClip(Node* node, const AffineTransform& nodeToDesign) {
    AffineTransform toPixels = _designToPixels.concat(nodeToDesign);
    const Rect pixels = toPixels.applyToRect(Rect(Vec2(), node->getContentSize()));
    const float left = pixels.getMinX(), right = pixels.getMaxX(), top = pixels.getMinY(),
                bottom = pixels.getMaxY();
    // Whole pixels, rounded, so a box on pixel edges clips exactly to them.
    Rect box(std::round(left), std::round(top), std::round(right) - std::round(left),
             std::round(bottom) - std::round(top));
    if (!_clips.empty()) box = intersect(box, _clips.back());
    if (box.size.width <= 0 || box.size.height <= 0) box.size = Size(0, 0);
    _clips.push_back(box);
    applyClip();
    return box.size.width > 0;
}

void Renderer::popClip() {
    _clips.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_sdl, nullptr);
        return;
    }
    SDL_Rect clip = toSdlRect(_clips.back());
    SDL_RenderSetClipRect(_sdl, &clip);
}

void Renderer::drawTexture(const Texture& texture, const Rect& rect, const DrawState& state, bool additive) {
    if (state.opacity == 0) return;
    SDL_Texture* sdlTexture = texture.textureFor(_sdl, _pictureDensity);
    if (!sdlTexture) return;
    SDL_SetTextureBlendMode(sdlTexture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    AffineTransform toPixels = _designToPixels.concat(state.transform);

    if (isAxisAligned(toPixels)) {
        SDL_SetTextureColorMod(sdlTexture, state.color.r, state.color.g, state.color.b);
        SDL_SetTextureAlphaMod(sdlTexture, state.opacity);
        Vec2 bottomLeft = toPixels.apply(rect.origin);
        Vec2 topRight = toPixels.apply({rect.getMaxX(), rect.getMaxY()});
        SDL_FRect target = pixelBox(bottomLeft, topRight);
        int flip = (topRight.x < bottomLeft.x ? SDL_FLIP_HORIZONTAL : 0) |
                   (topRight.y > bottomLeft.y ? SDL_FLIP_VERTICAL : 0);
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(_sdl, sdlTexture, nullptr, &target);
        } else {
            SDL_RenderCopyExF(_sdl, sdlTexture, nullptr, &target, 0, nullptr, SDL_RendererFlip(flip));
        }
        return;
    }
    // Rotated: the tint and opacity travel in the vertex colours.
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    SDL_Vertex quad[4];
    cornersInPixels(toPixels, rect, quad);
    drawQuad(_sdl, sdlTexture, quad, {state.color.r, state.color.g, state.color.b, state.opacity});
}

void Renderer::drawText(const TextImage& text, const Rect& rect, const DrawState& state) {
    drawTexture(text, rect, state, false);
}

void Renderer::fillRect(const Rect& rect, const DrawState& state, const Color3B& color, uint8_t opacity) {
    if (opacity == 0) return;
    AffineTransform toPixels = _designToPixels.concat(state.transform);
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_sdl, color.r, color.g, color.b, opacity);
    if (isAxisAligned(toPixels)) {
        SDL_FRect target =
            pixelBox(toPixels.apply(rect.origin), toPixels.apply({rect.getMaxX(), rect.getMaxY()}));
        SDL_RenderFillRectF(_sdl, &target);
        return;
    }
    SDL_Vertex quad[4];
    cornersInPixels(toPixels, rect, quad);
    drawQuad(_sdl, nullptr, quad, {color.r, color.g, color.b, opacity});
}

void Renderer::drawPart(Node* part, const DrawState& owner) {
    if (!part || !part->isVisible()) return;
    DrawState state{owner.transform.concat(part->nodeToParentTransform()),
                    multiply(part->getOpacity(), owner.opacity), multiply(part->getColor(), owner.color)};
    part->draw(*this, state);
}

}  // namespace engine
