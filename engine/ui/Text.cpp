/*
 * Wraps a label and keeps the widget's content size in step with it. Setters that can change the
 * text's extent end in updateSize(), which picks the size and calls setContentSize(), which in
 * turn places the label through placeLabel(). The label is drawn by draw() and must exist before
 * any setter runs, so init() comes first.
 */
#include "engine/ui/Text.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/scene/DrawTree.h"

namespace engine {

namespace {

constexpr float kDefaultFontSize = 24;

// Truncating, as Node computes displayed values.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t(unsigned(a) * unsigned(b) / 255); }

}  // namespace

Text::Text() = default;

Text::~Text() = default;

Text* Text::create(const std::string& text, const std::string& font, float fontSize) {
    Text* widget = create();
    if (widget) {
        // Font and size go straight to the label, so the widget is measured once, in setString().
        widget->_label->setSystemFontName(font);
        widget->_label->setSystemFontSize(fontSize);
        widget->setString(text);
    }
    return widget;
}

Text* Text::create() { return initAndAutorelease(new (std::nothrow) Text()); }

bool Text::init() {
    if (!Widget::init()) return false;
    if (!_label) {
        _label = Label::createWithSystemFont("", "Arial", kDefaultFontSize);
        if (!_label) return false;
    }
    updateSize();
    return true;
}

void Text::setString(const std::string& text) {
    _label->setString(text);
    updateSize();
}

const std::string& Text::getString() const { return _label->getString(); }

void Text::setFontName(const std::string& font) {
    _label->setSystemFontName(font);
    updateSize();
}

void Text::setFontSize(float size) {
    _label->setSystemFontSize(size);
    updateSize();
}

float Text::getFontSize() const { return _label->getSystemFontSize(); }

void Text::setTextColor(const Color4B& color) {
    _label->setColor(Color3B(color.r, color.g, color.b));
    // Color3B carries no alpha, so it is kept here and applied in draw().
    _textAlpha = color.a;
    markDirty();
}

void Text::setTextAreaSize(const Size& size) {
    _area = size;
    _label->setWrapWidth(size.width);
    updateSize();
}

void Text::setTextHorizontalAlignment(TextAlignment alignment) {
    _label->setAlignment(alignment);
    updateSize();
}

void Text::updateSize() {
    Size text = _label->getContentSize();
    // Without an area width the size is the text's own. For a text 48 high, an area of (200, 0)
    // gives 200 x 48 and (200, 100) gives 200 x 100.
    if (_area.width > 0) text = Size(_area.width, _area.height > 0 ? _area.height : text.height);
    setContentSize(text);
}

void Text::setContentSize(const Size& size) {
    // A size set from outside lasts until the next updateSize().
    Widget::setContentSize(size);
    placeLabel();
}

void Text::placeLabel() {
    if (!_label) return;
    const Size& size = getContentSize();
    float textHeight = _label->getContentSize().height;
    // With an area height of 100 and text 48 high, y is 100 - 24 = 76, which puts the text's top
    // edge at 100.
    float y = _area.height > 0 ? size.height - textHeight / 2 : size.height / 2;
    _label->setPosition(size.width / 2, y);
    markDirty();
}

void Text::draw(Renderer& renderer, const DrawState& state) {
    DrawState faded = state;
    // Faded in a copy of the state: opacity 128 with text alpha 200 draws at 100.
    faded.opacity = multiply(state.opacity, _textAlpha);
    drawPart(renderer, _label, faded);
}

}  // namespace engine
