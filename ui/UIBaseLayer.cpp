/*
 * Gives a modal dialog its shade, its loaded panel and the animations that open and close it. init
 * has to run first, since it sets the window size used by loadLayout and createTouchClose;
 * loadLayout then sets _panel, on which the widget lookups and animations work. The close button,
 * a tap outside the panel and, by default, Escape meet in createCloseAni, which shrinks the panel
 * and then calls close. There a flag lets the callback and the removal happen once.
 */
#include "ui/UIBaseLayer.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Engine.h"
#include "engine/readers/LayoutReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

using engine::Node;
using engine::TouchEventType;

namespace {

// Opening takes 0.05 + 0.01 = 0.06 seconds and closing 0.05 + 0.1 = 0.15; createCloseAni ignores
// requests during either.
constexpr float kOpenStartScale = 0.1f;
constexpr float kOpenPeakScale = 1.2f;
constexpr float kOpenPeakTime = 0.05f;
constexpr float kOpenSettleTime = 0.01f;
constexpr float kClosePeakScale = 1.1f;
constexpr float kClosePeakTime = 0.05f;
constexpr float kCloseEndScale = 0.1f;
constexpr float kCloseShrinkTime = 0.1f;

engine::Layout* makeFullWindowLayout(const engine::Size& size) {
    engine::Layout* layout = engine::Layout::create();
    layout->setContentSize(size);
    layout->setTouchEnabled(true);
    return layout;
}

}  // namespace

UIBaseLayer::~UIBaseLayer() = default;

bool UIBaseLayer::init() {
    if (!engine::Layer::init()) return false;
    _winSize = engine::Engine::getInstance().getWinSize();
    // Touch enabled and swallowing: nothing under the dialog receives a touch.
    _shade = makeFullWindowLayout(_winSize);
    _shade->setBackgroundColor(engine::Color3B::BLACK);
    _shade->setBackgroundColorOpacity(kShadeOpacity);
    _shade->setBackgroundColorType(engine::Layout::BackgroundColorType::Solid);
    _shade->setTag(kShadeTag);
    addChild(_shade);
    return true;
}

void UIBaseLayer::removeShade() {
    if (_shade != nullptr) _shade->setBackgroundColorType(engine::Layout::BackgroundColorType::None);
}

Node* UIBaseLayer::loadLayout(const std::string& file) {
    Node* root = engine::LayoutReader::load(file);
    if (root == nullptr) return nullptr;
    // The panel must be a direct child of the root, while findInPanel searches deeper. Nothing is
    // added to the dialog before the panel is found, so a failure leaves _panel and the children
    // unchanged.
    Node* panel = root->getChildByTag(kPanelTag);
    if (panel == nullptr) {
        engine::log("UIBaseLayer: '%s' has no panel (tag %d)", file.c_str(), kPanelTag);
        return nullptr;
    }
    root->setPosition(_winSize.width * 0.5f, _winSize.height * 0.5f);
    addChild(root);
    _panel = panel;
    return root;
}

Node* UIBaseLayer::sceneWithout(int tag) {
    Node* scene = engine::Engine::getInstance().getRunningScene();
    // No running scene and a tag already taken both give null, so openOnce needs a single test.
    return scene && scene->getChildByTag(tag) == nullptr ? scene : nullptr;
}

Node* UIBaseLayer::findInPanel(int tag) const { return _panel ? engine::findByTag(_panel, tag) : nullptr; }

void UIBaseLayer::createTouchClose() {
    engine::Layout* layer = makeFullWindowLayout(_winSize);
    // Not swallowing: the dialog's own buttons under it still get the touch.
    layer->setSwallowTouches(false);
    layer->addTouchEventListener(
        [this](engine::Ref* sender, TouchEventType type) { onTouchCloseEvt(sender, type); });
    // Placed above the layout, this layer hears a tap wherever it falls and leaves the decision to
    // onTouchCloseEvt.
    addChild(layer, kTouchCloseZOrder);
}

void UIBaseLayer::onTouchCloseEvt(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (_panel == nullptr || _panel->getParent() == nullptr) return;
    auto* layer = static_cast<engine::Widget*>(sender);
    // The bounding box is in the space of the panel's parent, so the touch is converted to that
    // space before the two are compared.
    engine::Vec2 end = _panel->getParent()->convertToNodeSpace(layer->getTouchEndPosition());
    if (!_panel->getBoundingBox().containsPoint(end)) createCloseAni();
}

engine::Button* UIBaseLayer::wireCloseButton() {
    auto* button = dynamic_cast<engine::Button*>(findInPanel(kCloseButtonTag));
    if (button) {
        button->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType type) { onCloseEvt(sender, type); });
    }
    return button;
}

void UIBaseLayer::onCloseEvt(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) createCloseAni();
}

void UIBaseLayer::createBeginAni() {
    if (_panel == nullptr) return;
    _panel->setScale(kOpenStartScale);
    engine::Action* pop = engine::Sequence::create(engine::ScaleTo::create(kOpenPeakTime, kOpenPeakScale),
                                                   engine::ScaleTo::create(kOpenSettleTime, 1.0f));
    // The tag lets createCloseAni notice that the pop is still running.
    pop->setTag(kAnimationTag);
    _panel->runAction(pop);
}

void UIBaseLayer::createCloseAni() {
    if (_panel == nullptr) {
        // Without a panel there is nothing to shrink, so the dialog closes at once.
        close();
        return;
    }
    // The opening, or a closing already under way.
    if (_panel->getNumberOfRunningActionsByTag(kAnimationTag) > 0) return;
    // Touches are blocked before the shrink begins, so a second tap cannot start another action
    // during it.
    blockTouches();
    // close comes last in the sequence, so the dialog is removed after the panel has reached its
    // smallest scale.
    engine::Action* shrink =
        engine::Sequence::create(engine::ScaleTo::create(kClosePeakTime, kClosePeakScale),
                                 engine::ScaleTo::create(kCloseShrinkTime, kCloseEndScale),
                                 engine::CallFunc::create([this] { close(); }));
    shrink->setTag(kAnimationTag);
    _panel->runAction(shrink);
}

void UIBaseLayer::blockTouches() {
    // Above every child, so no button of the dialog reacts while it goes away.
    int top = 0;
    for (Node* child : getChildren()) top = std::max(top, child->getZOrder());
    // With the touch-close layer at 100 as the highest child, the blocking layout goes to 101.
    addChild(makeFullWindowLayout(_winSize), top + 1);
}

void UIBaseLayer::close() {
    if (_closed) return;
    // Set before the callback runs, so a callback that calls close again returns at once.
    _closed = true;
    // The callback may drop the last other reference to this dialog.
    engine::RefPtr<UIBaseLayer> keepAlive(this);
    // The callback moves to a local and the member is cleared explicitly, since a moved-from
    // std::function has an unspecified value.
    CloseCallback callback = std::move(_closeCallback);
    _closeCallback = nullptr;
    if (callback) callback();
    removeFromParentAndCleanup(true);
}
