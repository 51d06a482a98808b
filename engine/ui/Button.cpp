/*
 * Draws a button as one image with an optional title over it, positioning and drawing both parts
 * itself. Loading an image gives the button that image's size, and setContentSize puts both parts
 * at the middle. The title label is created on first use through title(), so until then the
 * getters return defaults without creating it.
 */
#include "engine/ui/Button.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/scene/DrawTree.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

constexpr float kDefaultTitleSize = 24;

}  // namespace

Button::Button() = default;

Button::~Button() = default;

Button* Button::create(const std::string& normalImage) {
    Button* button = create();
    if (button) button->loadTextureNormal(normalImage);
    return button;
}

Button* Button::create() { return initAndAutorelease(new (std::nothrow) Button()); }

bool Button::init() {
    if (!Widget::init()) return false;
    if (!_normal) {
        _normal = Sprite::create();
        if (!_normal) return false;
    }
    setTouchEnabled(true);
    return true;
}

void Button::loadTextureNormal(const std::string& file) {
    _normal->setTexture(file);
    // Must follow setTexture, since the size is read from the sprite; it replaces any size set
    // earlier. A 100 by 40 image puts both parts at (50, 20).
    setContentSize(_normal->getContentSize());
}

Label* Button::title() {
    if (!_title) {
        _title = Label::createWithSystemFont("", "Arial", kDefaultTitleSize);
        // A label created after the button was sized needs placing now, not at the next resize.
        placeTitle();
    }
    return _title.get();
}

void Button::setTitleText(const std::string& text) {
    title()->setString(text);
    markDirty();
}

std::string Button::getTitleText() const { return _title ? _title->getString() : ""; }

void Button::setTitleFontName(const std::string& font) {
    title()->setSystemFontName(font);
    markDirty();
}

void Button::setTitleFontSize(float size) {
    title()->setSystemFontSize(size);
    markDirty();
}

float Button::getTitleFontSize() const { return _title ? _title->getSystemFontSize() : kDefaultTitleSize; }

void Button::setTitleColor(const Color3B& color) {
    title()->setColor(color);
    markDirty();
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The sprite is null until init creates it.
    if (_normal) _normal->setPosition(size.width / 2, size.height / 2);
    placeTitle();
}

void Button::placeTitle() {
    if (!_title) return;
    const Size& size = getContentSize();
    _title->setPosition(size.width / 2, size.height / 2);
}

void Button::draw(Renderer& renderer, const DrawState& state) {
    // Image first, so the title lands on top.
    drawPart(renderer, _normal, state);
    drawPart(renderer, _title, state);
}

std::string Button::imageFile() const { return _normal ? _normal->getFile() : ""; }

}  // namespace engine
