// The table following settings that change while a game is on it (the
// background, the card back, the hand mode), and three toolbar buttons: the
// settings button, the start button that toggles the start panel, and the
// trophy button that opens the player's statistics.
#include <string>

#include "audio/MusicManager.h"
#include "bridge/BridgeAd.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "table/MainScene.h"
#include "ui/UIGameSetting.h"
#include "ui/UIStatistics.h"

void MainScene::onStartEvt(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    MusicManager::getInstance()->playAnNiu();
    // The interstitial pacing is asked on every press, also one the panel then ignores.
    if (DataManager::getInstance()->isReadyADS()) BridgeAd::showInterstritial();
    if (_startLayout->getNumberOfRunningActionsByTag(kStartPanelFadeTag) > 0) return;
    if (_startLayout->isVisible()) {
        closeStartLayout();
        return;
    }
    _startLayout->setVisible(true);
    _startLayout->setOpacity(0);
    auto* fadeIn = engine::FadeIn::create(0.2f);
    fadeIn->setTag(kStartPanelFadeTag);
    _startLayout->runAction(fadeIn);
}

void MainScene::onSetEvt(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    MusicManager::getInstance()->playAnNiu();
    UIGameSetting* dialog = UIBaseLayer::openOnce<UIGameSetting>();
    if (dialog == nullptr) return;
    // The banner stays hidden while the dialog is open, however it is closed.
    BridgeAd::hideAds();
    dialog->addCloseCallback([] { BridgeAd::showAds(); });
}

void MainScene::onGameCenterEvt(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    MusicManager::getInstance()->playAnNiu();
    UIBaseLayer::openOnce<UIStatistics>();
}

void MainScene::backgroundCallback() {
    DataExterior* row = JsonManager::getInstance()->getExteriorWithID(
        DataManager::getInstance()->getBackgroundID(), DataManager::kDefaultBackgroundID);
    if (_background && row) _background->setTexture("background/" + row->resources);
}

void MainScene::pokerBgCallback() {
    for (BasePoker* poker : getPokerVector()) poker->updateBackground();
}

void MainScene::gestureCallback() {
    const float width = _winSize.width;
    const bool leftHand = DataManager::getInstance()->getGesture() == GESTURE_LEFT_HAND;
    _beganSpace = {leftHand ? -0.2f : 0.2f, 0.2f};

    // The top row (stock, waste, foundations) mirrors about the centre line.
    for (int slot = BasePoker::kStockSlot; slot <= BasePoker::kLastFoundationSlot; ++slot) {
        _emptyPosition[slot].x = width - _emptyPosition[slot].x;
        if (slot < static_cast<int>(_emptyVector.size()))
            _emptyVector[slot]->setLocation(_emptyPosition[slot]);
    }
    placeFlipMask();
    // The stock mirrors card by card, so its lean now points to the other edge.
    for (BasePoker* poker : getBeganVector()) {
        const engine::Vec2& at = poker->getPosition();
        poker->setLocation({width - at.x, at.y});
    }
    // The waste is laid out anew, not mirrored: its fan keeps its direction
    // and order. A draw still landing and the fan's slides end at once, so
    // that no card flies on to where the other hand put the waste.
    finishLandingDraw();
    for (BasePoker* poker : getDealVector()) poker->stopAllActions();
    layOutWaste();
    for (int slot = BasePoker::kFirstFoundationSlot; slot <= BasePoker::kLastFoundationSlot; ++slot) {
        if (slot >= static_cast<int>(_emptyVector.size())) break;
        for (BasePoker* poker = _emptyVector[slot]->getNextPoker(); poker; poker = poker->getNextPoker()) {
            poker->setLocation(_emptyPosition[slot]);
        }
    }
}
