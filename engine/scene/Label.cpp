/*
 * Renders text to images through the TextCache and draws them as a node. Any change of text or
 * style goes through updateContent(), which makes the layout image at density 1 and takes the
 * content size from it. Drawing asks imageFor() for an image suited to the renderer's current
 * pixels per point, so sharpness never alters layout.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/render/Renderer.h"

namespace engine {

Label::Label() = default;

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    return initAndAutorelease(new (std::nothrow) Label(), &Label::initWithSystemFont, text, font, fontSize);
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    _text = text;
    _font = font;
    _fontSize = fontSize;
    // The fields above are set directly, so the text is rendered once here rather than once per
    // setter.
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text && _image) return;
    _text = text;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    _fontSize = size;
    updateContent();
}

void Label::setSystemFontName(const std::string& font) {
    _font = font;
    updateContent();
}

void Label::setWrapWidth(float width) {
    _wrapWidth = width;
    updateContent();
}

void Label::setAlignment(TextAlignment alignment) {
    _alignment = alignment;
    updateContent();
}

namespace {

// Densities are rounded so a window being resized does not make an image per pixel.
float roundedDensity(float pixelsPerPoint) {
    // Steps of 0.05: 1.33 gives 27 / 20 = 1.35, while 1.02 gives exactly 1 and so uses the layout
    // image.
    return std::clamp(std::round(pixelsPerPoint * 20) / 20, 0.25f, 4.f);
}

}  // namespace

TextStyle Label::style(float density) const {
    TextStyle style;
    style.font = _font;
    style.size = _fontSize;
    style.wrapWidth = _wrapWidth;
    style.alignment = static_cast<int>(_alignment);
    style.density = density;
    return style;
}

void Label::updateContent() {
    _image = TextCache::getInstance().render(_text, style(1));
    // The sharp image shows the old text or style; imageFor() makes a new one when needed.
    _sharpImage.reset();
    setContentSize(_image->getSize());
    // Needed even though setContentSize() marks too: that does nothing when the new text has the
    // same size.
    markDirty();
}

const TextImage* Label::imageFor(float pixelsPerPoint) {
    float density = roundedDensity(pixelsPerPoint);
    if (density == 1) return _image.get();
    if (!_sharpImage || _sharpDensity != density) {
        _sharpImage = TextCache::getInstance().render(_text, style(density));
        _sharpDensity = density;
    }
    return _sharpImage.get();
}

// The content size stays the layout's (1 pixel per point); the sharper image
// is drawn into it.
void Label::draw(Renderer& renderer, const DrawState& state) {
    if (!_image || _image->getSize().width <= 0) return;
    renderer.drawText(*imageFor(renderer.pixelsPerPoint()), Rect(Vec2(), getContentSize()), state);
}

}  // namespace engine
