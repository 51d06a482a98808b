/*
 * Builds a hidden band around one label and fits the band to each new line of text. init() has to
 * succeed before showText() or shownText() is called, since both read the label it creates.
 */
#include "ui/UINotice.h"

#include <new>

#include "engine/scene/Label.h"

namespace {

const char* const kFont = "Arial";
constexpr float kFontSize = 24;
constexpr float kPaddingX = 18;
constexpr float kPaddingY = 8;
constexpr uint8_t kBandOpacity = 190;
const engine::Color3B kBandColor{20, 20, 20};
const engine::Color3B kTextColor{255, 236, 160};

}  // namespace

UINotice* UINotice::create() { return engine::initAndAutorelease(new (std::nothrow) UINotice()); }

bool UINotice::init() {
    if (!engine::Layout::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setBackgroundColorType(BackgroundColorType::Solid);
    setBackgroundColor(kBandColor);
    setBackgroundColorOpacity(kBandOpacity);
    _label = engine::Label::createWithSystemFont("", kFont, kFontSize);
    if (!_label) return false;
    _label->setColor(kTextColor);
    addChild(_label);
    setVisible(false);
    return true;
}

void UINotice::showText(const std::string& text) {
    setVisible(!text.empty());
    // Visibility is set before this check, so a band hidden from outside comes back even when its
    // text is unchanged.
    if (text == _label->getString()) return;
    _label->setString(text);
    const engine::Size line = _label->getContentSize();
    // The padding counts on both sides: a line of 100 x 28 gives a band of 136 x 44 with the label
    // at (68, 22).
    setContentSize({line.width + 2 * kPaddingX, line.height + 2 * kPaddingY});
    _label->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

const std::string& UINotice::shownText() const { return _label->getString(); }
