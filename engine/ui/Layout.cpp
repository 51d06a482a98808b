/*
 * Paints a panel's own background: first an optional solid colour, then an optional picture on
 * top. The setters store state and call markDirty(), and draw() reads that state later. The
 * picture sprite exists only while a file is set, and placeBackgroundImage() recentres it whenever
 * the picture or the content size changes.
 */
#include "engine/ui/Layout.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/scene/DrawTree.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Truncating, as Node computes displayed values.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t(unsigned(a) * unsigned(b) / 255); }

}  // namespace

Layout::Layout() = default;

Layout::~Layout() = default;

Layout* Layout::create() { return initAndAutorelease(new (std::nothrow) Layout()); }

bool Layout::init() {
    if (!Widget::init()) return false;
    // Replaces the (0.5, 0.5) anchor set by Widget's constructor.
    setAnchorPoint({0, 0});
    return true;
}

void Layout::setBackgroundColorType(BackgroundColorType type) {
    _colorType = type;
    markDirty();
}

void Layout::setBackgroundColor(const Color3B& color) {
    _backgroundColor = color;
    markDirty();
}

void Layout::setBackgroundColorOpacity(uint8_t opacity) {
    _backgroundColorOpacity = opacity;
    markDirty();
}

void Layout::setBackgroundImage(const std::string& file) {
    _backgroundFile = file;
    if (file.empty()) {
        // An empty name drops the sprite, so getBackgroundImageNode() returns null from here on. A
        // change from one file to another keeps the same node.
        _backgroundImage = nullptr;
    } else {
        if (!_backgroundImage) _backgroundImage = Sprite::create();
        _backgroundImage->setTexture(file);
        // The content size may have been set while there was no sprite to place.
        placeBackgroundImage();
    }
    markDirty();
}

Size Layout::getBackgroundImageTextureSize() const {
    return _backgroundImage ? _backgroundImage->getContentSize() : Size();
}

void Layout::setBackgroundImageOpacity(uint8_t opacity) {
    if (_backgroundImage) _backgroundImage->setOpacity(opacity);
    markDirty();
}

void Layout::setClippingEnabled(bool enabled) {
    _clipping = enabled;
    markDirty();
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    placeBackgroundImage();
}

void Layout::placeBackgroundImage() {
    if (!_backgroundImage) return;
    const Size& size = getContentSize();
    _backgroundImage->setPosition(size.width / 2, size.height / 2);
}

void Layout::draw(Renderer& renderer, const DrawState& state) {
    if (_colorType == BackgroundColorType::Solid) {
        Color3B tinted{multiply(_backgroundColor.r, state.color.r),
                       multiply(_backgroundColor.g, state.color.g),
                       multiply(_backgroundColor.b, state.color.b)};
        // The colour's own opacity is scaled by the node's: 128 and 128 give 128 * 128 / 255 = 64.
        renderer.fillRect(Rect(Vec2(), getContentSize()), state, tinted,
                          multiply(_backgroundColorOpacity, state.opacity));
    }
    drawPart(renderer, _backgroundImage, state);
}

}  // namespace engine
