#include "ui/UIHelpScroll.h"

#include <algorithm>

#include "engine/ui/Layout.h"

namespace {

// The bar never gets shorter than this, so it stays easy to see on a long page.
constexpr float kMinBarHeight = 40;

}  // namespace

void UIHelpScroll::attach(engine::Layout* area, engine::Node* content, engine::Node* bar) {
    _area = area;
    _content = content;
    _bar = bar;
    if (_area == nullptr || _content == nullptr) return;
    _area->setClippingEnabled(true);
    _area->setTouchEnabled(true);
    _area->addTouchEventListener([this](engine::Ref*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::Began || type == engine::TouchEventType::Moved)
            onDrag(type == engine::TouchEventType::Began);
    });
    scrollTo(0);
}

float UIHelpScroll::getMaxOffset() const {
    if (_area == nullptr || _content == nullptr) return 0;
    return std::max(0.0f, _content->getContentSize().height - _area->getContentSize().height);
}

void UIHelpScroll::scrollTo(float offset) {
    if (_area == nullptr || _content == nullptr) return;
    _offset = std::clamp(offset, 0.0f, getMaxOffset());
    // Offset 0 puts the content's top edge at the area's top edge.
    const float top = _area->getContentSize().height - _content->getContentSize().height;
    _content->setPosition(_content->getPositionX(), top + _offset);
    placeBar();
}

void UIHelpScroll::scrollPages(int pages) {
    if (_area == nullptr) return;
    // A line of the page before stays in view, to read on from.
    const float page = std::max(kLineStep, _area->getContentSize().height - kLineStep);
    scrollTo(_offset + static_cast<float>(pages) * page);
}

void UIHelpScroll::onDrag(bool began) {
    if (began) {
        _dragStartOffset = _offset;
        return;
    }
    // In the area's own space, so the panel's scale does not matter.
    const float from = _area->convertToNodeSpace(_area->getTouchBeganPosition()).y;
    const float to = _area->convertToNodeSpace(_area->getTouchMovePosition()).y;
    // Pushing the text up shows what comes after it.
    scrollTo(_dragStartOffset + (to - from));
}

void UIHelpScroll::placeBar() {
    if (_bar == nullptr) return;
    const float maxOffset = getMaxOffset();
    _bar->setVisible(maxOffset > 0);
    if (maxOffset <= 0) return;
    const float areaHeight = _area->getContentSize().height;
    const float contentHeight = _content->getContentSize().height;
    const float barHeight = std::max(kMinBarHeight, areaHeight * areaHeight / contentHeight);
    _bar->setContentSize({_bar->getContentSize().width, barHeight});
    _bar->setAnchorPoint({0, 0});
    _bar->setPositionY((areaHeight - barHeight) * (1 - _offset / maxOffset));
}
