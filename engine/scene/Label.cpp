#include "engine/scene/Label.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

Label::Label() = default;

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    auto* label = new (std::nothrow) Label();
    if (label && label->initWithSystemFont(text, font, fontSize)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    _text = text;
    _font = font;
    _fontSize = fontSize;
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

void Label::updateContent() {
    TextStyle style;
    style.font = _font;
    style.size = _fontSize;
    style.wrapWidth = _wrapWidth;
    style.alignment = static_cast<int>(_alignment);
    _image = TextCache::getInstance().render(_text, style);
    setContentSize(_image->getSize());
    markDirty();
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    if (!_image) return;
    renderer.drawText(*_image, Rect(Vec2(), getContentSize()), state);
}

}  // namespace engine
