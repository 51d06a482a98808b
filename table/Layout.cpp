// The table's construction: factories, set-up, geometry, labels, toolbar,
// start panel and destruction.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include "bridge/BridgeAd.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "table/KeyboardPlay.h"
#include "table/MainScene.h"
#include "ui/UINotice.h"

namespace {

const char* const kEndAnimationFile = "animation/Glimmer_tx_end.ExportJson";
const char* const kLabelFont = "Arial";
constexpr float kLabelFontSize = 32;

// Text ids of the content table.
constexpr int kNewDealTextId = 401;
constexpr int kSameDealTextId = 402;
constexpr int kScoreCaptionId = 1201;
constexpr int kMovesCaptionId = 1202;
constexpr int kTimeCaptionId = 1203;
// The save notice: centred this far below the table's top edge, above the score line.
constexpr float kSaveNoticeDrop = 45;
constexpr float kSaveNoticeInterval = 0.5f;

// The start panel's buttons are tinted while pressed.
constexpr engine::Color3B kPressedTint{216, 225, 213};

// The layout constants of one design height.
struct TableGeometry {
    float margin;
    float pitch;
    float top;
    float row;
    float hideSpace;
    float showSpace;
    float dealSpace;
};

// Keyed on the exact design height: 1024, 960, anything else (1136).
TableGeometry geometryForHeight(float height) {
    if (height == 1024) return {70, 104.5f, 812, 671, -12, -37, 37};
    if (height == 960) return {58, 87.17f, 744, 608, -17, -40, 40};
    return {58, 87.17f, 920, 784, -17, -40, 40};
}

// The score, moves and time row is laid out for the widest values of a long
// game, so that its captions never overlap: five-digit scores and moves, and
// a time as wide as 99:59:59.
constexpr const char* kWidestScore = "99999";
constexpr const char* kWidestMoves = "99999";
constexpr const char* kWidestTime = "99:59:59";
constexpr float kCaptionGap = 5;      // caption to its value
constexpr float kLeastGroupGap = 16;  // between two caption-and-value groups
constexpr float kRowMargin = 0.05f;   // of the width, free at each end of the row

engine::Label* makeLabel(const std::string& text, const engine::Vec2& anchor,
                         float fontSize = kLabelFontSize) {
    engine::Label* label = engine::Label::createWithSystemFont(text, kLabelFont, fontSize);
    label->setColor(engine::Color3B::WHITE);
    label->setAnchorPoint(anchor);
    return label;
}

// The toolbar, left to right, in the order of MainScene::ToolbarButton: picture,
// place (a share of the width) and handler.
struct ToolbarEntry {
    const char* picture;
    float fraction;
    void (MainScene::*handler)(engine::Ref*, engine::TouchEventType);
};
const ToolbarEntry kToolbar[] = {
    {"ui_res/Bt_Set.png", 0.1f, &MainScene::onSetEvt},
    {"ui_res/Bt_Replay.png", 0.3f, &MainScene::onStartEvt},
    {"ui_res/Bt_GameCenter.png", 0.5f, &MainScene::onGameCenterEvt},
    {"ui_res/Bt_Tips.png", 0.7f, &MainScene::onPromptEvt},
    {"ui_res/Bt_CheXiao.png", 0.9f, &MainScene::onRetreatEvt},
};
static_assert(std::size(kToolbar) == MainScene::kToolbarButtonCount);

engine::Layout* makeFullScreenLayout(const engine::Size& size) {
    engine::Layout* layout = engine::Layout::create();
    layout->setContentSize(size);
    return layout;
}

}  // namespace

struct LayoutHelpers {
    // A start-panel button: the picture with its caption, tinted while pressed;
    // `onChosen` runs when a touch ends on it.
    static engine::ImageView* makeStartButton(MainScene* table, const char* picture, int textId,
                                              void (MainScene::*onChosen)()) {
        engine::ImageView* button = engine::ImageView::create(picture);
        button->setAnchorPoint({0.5f, 0});
        button->setTouchEnabled(true);
        engine::Label* caption = engine::Label::createWithSystemFont(
            JsonManager::getInstance()->getStringWithID(textId), kLabelFont, kLabelFontSize);
        caption->setColor(engine::Color3B::BLACK);
        const engine::Size& size = button->getContentSize();
        caption->setPosition(size.width / 2, size.height / 2);
        button->addChild(caption);
        button->addTouchEventListener([table, button, onChosen](engine::Ref*, engine::TouchEventType type) {
            if (type == engine::TouchEventType::Began) {
                button->setColor(kPressedTint);
                return;
            }
            if (type == engine::TouchEventType::Moved) return;
            button->setColor(engine::Color3B::WHITE);
            if (type == engine::TouchEventType::Ended) {
                (table->*onChosen)();
                table->closeStartLayout();
            }
        });
        return button;
    }

    static engine::Button* addFooterButton(MainScene* table, const ToolbarEntry& entry) {
        engine::Button* button = engine::Button::create(entry.picture);
        button->setTouchEnabled(true);
        button->setPosition(entry.fraction * table->_winSize.width,
                            table->_footer->getContentSize().height / 2);
        if (entry.handler) {
            button->addTouchEventListener(
                [table, handler = entry.handler](engine::Ref* sender, engine::TouchEventType type) {
                    (table->*handler)(sender, type);
                });
        }
        table->_footer->addChild(button);
        return button;
    }
};

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MainScene* table = MainScene::create();
    if (scene && table) scene->addChild(table);
    return scene;
}

MainScene* MainScene::create() { return engine::initAndAutorelease(new (std::nothrow) MainScene()); }

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    BridgeAd::showAds();
    _winSize = engine::Engine::getInstance().getWinSize();
    initData();
    engine::SkeletalAnimationCache::getInstance().addFile(kEndAnimationFile);
    createBackground();
    createTouchLayers();
    createEmptyPoker();
    placeFlipMask();
    readDeckOrder();
    startSavedOrFreshGame();
    createLabels();
    createFooter();
    updateScore();
    updateTime();
    updateMove();
    createStartLayout();
    if (DataManager::getInstance()->isFirstEnterGame()) {
        // The first deal and the note that it was made commit together.
        engine::KeyValueStore::Batch batch;
        DataManager::getInstance()->setFirstEnterGame(false);
        newGame();
    }
    registerStoreCallbacks();
    schedule([this](float dt) { updatePromptTime(dt); }, kPromptTimeKey, 1.0f);
    createSaveNotice();
    return true;
}

MainScene::~MainScene() {
    archivePoker();
    engine::SkeletalAnimationCache::getInstance().removeFile(kEndAnimationFile);
    // A dialog that reports a change after the table is gone must find nothing to call.
    DataManager* data = DataManager::getInstance();
    data->addArchieveCallback([] {});
    data->addBackgroundCallback([] {});
    data->addGestureCallback([] {});
    data->addPokerBgCallback([] {});
}

void MainScene::initData() {
    const TableGeometry geometry = geometryForHeight(_winSize.height);
    const float width = _winSize.width;
    const float m = geometry.margin;
    const float c = geometry.pitch;
    _hideSpace = geometry.hideSpace;
    _showSpace = geometry.showSpace;
    _dealSpace = geometry.dealSpace;
    _dealMirrorX = width - 2 * m - 3 * c;

    // Left-hand mode puts the stock at the left edge; the tableau never moves.
    const bool leftHand = DataManager::getInstance()->getGesture() == GESTURE_LEFT_HAND;
    auto topRowX = [&](float fromEdge) { return leftHand ? fromEdge : width - fromEdge; };
    _emptyPosition[BasePoker::kStockSlot] = {topRowX(m), geometry.top};
    _emptyPosition[BasePoker::kWasteSlot] = {topRowX(m + 1.5f * c), geometry.top};
    for (int k = 0; k < 4; ++k) {
        _emptyPosition[BasePoker::kFirstFoundationSlot + k] = {topRowX(m + (3 + k) * c), geometry.top};
    }
    for (int k = 0; k < 7; ++k) _emptyPosition[BasePoker::kFirstTableauSlot + k] = {m + k * c, geometry.row};
    // The stock pile leans towards its screen edge.
    _beganSpace = {leftHand ? -0.2f : 0.2f, 0.2f};
    clearAllVectorData();
}

void MainScene::createBackground() {
    DataExterior* row = JsonManager::getInstance()->getExteriorWithID(
        DataManager::getInstance()->getBackgroundID(), DataManager::kDefaultBackgroundID);
    _background = engine::Sprite::create("background/" + (row ? row->resources : std::string()));
    _background->setPosition(_winSize.width / 2, _winSize.height / 2);
    addChild(_background, 0);
}

void MainScene::createTouchLayers() {
    // Beneath everything: touches that hit no card, slot or button slide the toolbar.
    engine::Layout* toolbarToggle = makeFullScreenLayout(_winSize);
    toolbarToggle->setTouchEnabled(true);
    toolbarToggle->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { onTouchEvt(sender, type); });
    addChild(toolbarToggle, 0);
    // Added before any card, so that its ring is drawn beneath them all.
    _keyboardPlay = KeyboardPlay::create(this);
    addChild(_keyboardPlay, 0);

    _flipMask = engine::Layout::create();
    _flipMask->setTouchEnabled(false);
    addChild(_flipMask, kMaskZOrder);

    _touchMask = makeFullScreenLayout(_winSize);
    _touchMask->setTouchEnabled(false);
    addChild(_touchMask, kMaskZOrder);

    // Sees every touch first and lets it through: any touch restarts the idle
    // count of the automatic hint and takes its glow away.
    engine::Layout* hintReset = makeFullScreenLayout(_winSize);
    hintReset->setTouchEnabled(true);
    hintReset->setSwallowTouches(false);
    hintReset->addTouchEventListener([this](engine::Ref*, engine::TouchEventType type) {
        if (type != engine::TouchEventType::Began) return;
        _promptTime = 0;
        if (_promptNode) {
            _promptNode->removeFromParent();
            _promptNode = nullptr;
        }
    });
    addChild(hintReset, kHintResetZOrder);
}

void MainScene::placeFlipMask() {
    if (_emptyVector.empty()) return;
    const engine::Rect slot = _emptyVector[BasePoker::kStockSlot]->getBoundingBox();
    // The fullest stock (the deck before the deal) leans this far from the slot.
    const engine::Vec2 lean = _beganSpace * static_cast<float>(BasePoker::kCardCount - 1);
    const float left = std::min(slot.getMinX(), slot.getMinX() + lean.x);
    const float bottom = std::min(slot.getMinY(), slot.getMinY() + lean.y);
    _flipMask->setContentSize({slot.size.width + std::abs(lean.x), slot.size.height + std::abs(lean.y)});
    _flipMask->setPosition(left, bottom);
}

void MainScene::readDeckOrder() {
    DataManager* data = DataManager::getInstance();
    if (data->getArchieveOrder(0) == -1) {
        for (int i = 0; i < BasePoker::kCardCount; ++i) _pokerOrder[i] = i;
        shuffleAR(_pokerOrder, BasePoker::kCardCount);
        return;
    }
    engine::log("读取存档数据");
    for (int i = 0; i < BasePoker::kCardCount; ++i) _pokerOrder[i] = data->getArchieveOrder(i);
    if (isDeckPermutation(_pokerOrder, BasePoker::kCardCount)) return;
    // A damaged order would deal duplicate or impossible cards: deal a fresh deck instead.
    engine::log("stored deck order is not a permutation of 0..51: shuffling a fresh deck");
    for (int i = 0; i < BasePoker::kCardCount; ++i) _pokerOrder[i] = i;
    shuffleAR(_pokerOrder, BasePoker::kCardCount);
}

bool MainScene::isDeckPermutation(const int* order, int count) {
    std::vector<bool> seen(count, false);
    for (int i = 0; i < count; ++i) {
        if (order[i] < 0 || order[i] >= count || seen[order[i]]) return false;
        seen[order[i]] = true;
    }
    return true;
}

void MainScene::startSavedOrFreshGame() {
    DataManager* data = DataManager::getInstance();
    if (data->isArchiveSucess()) {
        // The snapshot stays valid: a restored game killed before its next
        // action must come back again. Each action writes a newer one.
        if (isArchiveComplete()) {
            createPokerWithArchieve();
            // Saved between its winning move and the tick that finds the win:
            // the mask is on before the first touch, as after the move itself.
            if (isWon()) _touchMask->setTouchEnabled(true);
            startGameTicks();
            _isPromptOpen = true;
            return;
        }
        // A damaged snapshot would build a table with missing or doubled cards:
        // start as if none were saved, and its undo log goes with it.
        engine::log("saved game damaged, not restored");
        data->setArchieveSucessBool(false);
    }
    // No game on the table: steps left in the log would take back moves it never saw.
    data->setCurStepsIdx(0);
    data->setCurFlipNumber(0);
    data->setCurMoveTimes(0);
    data->setCurScore(0);
    data->setCurPlayTime(0);
}

void MainScene::createSaveNotice() {
    _saveNotice = UINotice::create();
    if (!_saveNotice) return;
    _saveNotice->setPosition(_winSize.width / 2, _winSize.height - kSaveNoticeDrop);
    addChild(_saveNotice, kNoticeZOrder);
    updateSaveNotice();
    schedule([this](float) { updateSaveNotice(); }, kSaveNoticeKey, kSaveNoticeInterval);
}

void MainScene::createLabels() {
    const float width = _winSize.width;
    JsonManager* json = JsonManager::getInstance();
    const std::string captions[] = {json->getStringWithID(kScoreCaptionId),
                                    json->getStringWithID(kMovesCaptionId),
                                    json->getStringWithID(kTimeCaptionId)};
    const char* widest[] = {kWidestScore, kWidestMoves, kWidestTime};

    // A smaller font when the three widest groups do not fit the row.
    auto textWidth = [](const std::string& text, float fontSize) {
        return makeLabel(text, {0, 0}, fontSize)->getContentSize().width;
    };
    auto groupWidths = [&](float fontSize) {
        std::array<float, 3> widths{};
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] = textWidth(captions[i], fontSize) + kCaptionGap + textWidth(widest[i], fontSize);
        return widths;
    };
    const float left = kRowMargin * width;
    const float right = width - left;
    std::array<float, 3> widths = groupWidths(kLabelFontSize);
    const float needed = widths[0] + widths[1] + widths[2] + 2 * kLeastGroupGap;
    float fontSize = kLabelFontSize;
    if (needed > right - left) {
        fontSize = std::floor(kLabelFontSize * (right - left) / needed);
        widths = groupWidths(fontSize);
    }

    engine::Label* scoreCaption = makeLabel(captions[0], {0, 0.5f}, fontSize);
    const float y0 = _winSize.height - 110 - scoreCaption->getContentSize().height / 2;
    scoreCaption->setPosition(left, y0);
    addChild(scoreCaption);
    _scoreLabel = makeLabel("0", {0, 0.5f}, fontSize);
    _scoreLabel->setPosition(left + scoreCaption->getContentSize().width + kCaptionGap, y0);
    addChild(_scoreLabel);

    // The moves in the middle of the room the widest score and time leave.
    const float spare = right - left - widths[0] - widths[1] - widths[2];
    engine::Label* movesCaption = makeLabel(captions[1], {0, 0.5f}, fontSize);
    movesCaption->setPosition(left + widths[0] + spare / 2, y0);
    addChild(movesCaption);
    _moveLabel = makeLabel("0", {0, 0.5f}, fontSize);
    _moveLabel->setPosition(movesCaption->getPositionX() + movesCaption->getContentSize().width + kCaptionGap,
                            y0);
    addChild(_moveLabel);

    // The time sits at the right edge, mirrored to the score; its caption
    // follows it as it grows to the left.
    _timeCaption = makeLabel(captions[2], {1, 0.5f}, fontSize);
    _timeLabel = makeLabel("00:00", {1, 0.5f}, fontSize);
    _timeLabel->setPosition(right, y0);
    addChild(_timeCaption);
    addChild(_timeLabel);
    placeTimeCaption();
}

void MainScene::placeTimeCaption() {
    if (!_timeLabel || !_timeCaption) return;
    _timeCaption->setPosition(_timeLabel->getPositionX() - _timeLabel->getContentSize().width - kCaptionGap,
                              _timeLabel->getPositionY());
}

void MainScene::createFooter() {
    _footer = engine::Layout::create();
    _footer->setBackgroundImage("ui_res/Bg_Footer.png");
    _footer->setClippingEnabled(true);
    _footer->setContentSize({_winSize.width, _footer->getBackgroundImageTextureSize().height});
    _footer->setPosition(0, 0);
    addChild(_footer);

    for (size_t i = 0; i < std::size(kToolbar); ++i) {
        _toolbarButtons[i] = LayoutHelpers::addFooterButton(this, kToolbar[i]);
    }
}

void MainScene::pressToolbarButton(ToolbarButton which) {
    const ToolbarEntry& entry = kToolbar[static_cast<size_t>(which)];
    engine::Widget* button = _toolbarButtons[static_cast<size_t>(which)];
    if (!entry.handler || !button || isCovered()) return;
    // The handlers act when a touch ends on their button; that is all a tap brings them.
    (this->*entry.handler)(button, engine::TouchEventType::Ended);
}

bool MainScene::isCovered() const {
    if (_touchMask->isTouchEnabled() || _startLayout->isVisible()) return true;
    const engine::Node* scene = getParent();
    if (!scene) return false;
    bool aboveTable = false;
    for (const engine::Node* node : scene->sortedChildren()) {
        if (aboveTable && node->isVisible()) return true;
        aboveTable |= node == this;
    }
    return false;
}

bool MainScene::closeStartPanel() {
    if (!_startLayout->isVisible()) return false;
    // A fade under way ends by itself, as a second press of the start button leaves it.
    if (_startLayout->getNumberOfRunningActionsByTag(kStartPanelFadeTag) == 0) closeStartLayout();
    return true;
}

MainScene* MainScene::getRunningTable() {
    engine::Scene* scene = engine::Engine::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* table = dynamic_cast<MainScene*>(child)) return table;
    }
    return nullptr;
}

void MainScene::createStartLayout() {
    _startLayout = makeFullScreenLayout(_winSize);
    _startLayout->setTouchEnabled(true);
    _startLayout->setCascadeOpacityEnabled(true);
    _startLayout->setVisible(false);
    // A touch that ends on the panel beside the two buttons closes it.
    _startLayout->addTouchEventListener([this](engine::Ref*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::Ended) closeStartLayout();
    });
    addChild(_startLayout, kStartPanelZOrder);

    engine::ImageView* sameDeal =
        LayoutHelpers::makeStartButton(this, "ui_res/Bt_Kuang1.png", kSameDealTextId, &MainScene::againGame);
    sameDeal->setPosition(0.3f * _winSize.width, 91);
    _startLayout->addChild(sameDeal);

    engine::ImageView* newDeal =
        LayoutHelpers::makeStartButton(this, "ui_res/Bt_Kuang2.png", kNewDealTextId, &MainScene::newGame);
    newDeal->setPosition(0.3f * _winSize.width, sameDeal->getPositionY() + sameDeal->getContentSize().height);
    _startLayout->addChild(newDeal);
}

void MainScene::closeStartLayout() {
    auto* fadeAndHide = engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create());
    fadeAndHide->setTag(kStartPanelFadeTag);
    _startLayout->runAction(fadeAndHide);
}

void MainScene::registerStoreCallbacks() {
    DataManager* data = DataManager::getInstance();
    data->addArchieveCallback([this] { archivePoker(); });
    data->addBackgroundCallback([this] { backgroundCallback(); });
    data->addGestureCallback([this] { gestureCallback(); });
    data->addPokerBgCallback([this] { pokerBgCallback(); });
}

void MainScene::startGameTicks() {
    if (_isRunning) return;
    _isRunning = true;
    schedule([this](float dt) { update(dt); }, kTickKey, kTickInterval);
    schedule([this](float dt) { updatePlayTime(dt); }, kPlayTimeKey, 1.0f);
}
