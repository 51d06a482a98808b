// The stock and the waste: one-card and three-card draws onto a fanned
// waste, making room in the fan, the recycle of the waste into the stock, and
// the two undo helpers that put cards back.
//
// The waste fans towards +x in both hand modes: left = waste x - _dealSpace,
// middle = waste x, right = waste x + _dealSpace. A waste of k cards shows
// them left (k = 1); left, middle (k = 2); and for k >= 3 every card below the
// top three at left, the top three at left, middle, right.
//
// Touch discipline: at most the stock's element 0 and the waste's top card
// take touches, and no stock card while a draw flies; the next stock card is
// enabled only when the draw ends, so a second draw cannot start early.
//
// Each change is made on the model at once (a draw's cards are waste cards
// from its tap); the views fly after it.
#include <algorithm>

#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/ui/Layout.h"
#include "model/PilePosition.h"
#include "table/MainScene.h"

namespace {

// A one-card draw flies at 2200 points a second.
constexpr float kOneCardSpeed = 2200;
// The first card of a three-card draw flies 0.12 s, each further one 0.04 s longer.
constexpr float kThreeCardFirstTime = 0.12f;
constexpr float kThreeCardStepTime = 0.04f;
constexpr float kFanSlideTime = 0.12f;
constexpr float kFanDoubleSlideTime = 0.22f;

// Face up at z-order 1 on its way to the waste.
void turnForWaste(BasePoker* poker, const engine::Vec2& target, bool touchable) {
    poker->setZOrder(MainScene::kPileZOrder);
    poker->setStartPostion(target);
    poker->setTouchEnabled(touchable);
    poker->setShowing(true);
}

}  // namespace

struct StockHelpers {
    static void disableWasteTop(MainScene* table) {
        if (BasePoker* top = table->wasteTop()) top->setTouchEnabled(false);
    }

    static void flyThreeCardDraw(MainScene* table, BasePoker* poker, const engine::Vec2& target,
                                 float duration, int index, int count) {
        turnForWaste(poker, target, false);
        poker->runAction(engine::Sequence::create(engine::MoveTo::create(duration, target),
                                                  engine::CallFunc::create([table, poker, index, count] {
                                                      table->onFlipThreeEnd(poker, index, count);
                                                  })));
    }
};

void MainScene::checkDealMoveFlip(int count) {
    const std::vector<BasePoker*> waste = getDealVector();
    const size_t size = waste.size();
    if (size >= 3) {
        BasePoker* top = waste[size - 1];
        BasePoker* under = waste[size - 2];
        if (count == 1) {
            // right -> middle, middle -> left
            slideWasteCard(top, kFanSlideTime, -_dealSpace);
            slideWasteCard(under, kFanSlideTime, -_dealSpace);
        } else {
            // every old card ends at left
            slideWasteCard(top, kFanDoubleSlideTime, -2 * _dealSpace);
            slideWasteCard(under, kFanSlideTime, -_dealSpace);
        }
    } else if (size == 2 && count >= 2) {
        slideWasteCard(waste[1], kFanSlideTime, -_dealSpace);
    }
}

void MainScene::createMoveFlipAniOne() {
    BasePoker* poker = stockTop();
    if (!poker) return;
    _extraIndex = -1;
    // Recorded with the tap's move, while the card still carries slot 0: the step reads as a turn from the
    // stock.
    recordDraw(poker, 1);
    // A one-card draw always shows the cycle list's element 0 as its index.
    _extraIndex = 0;
    _flipMask->setTouchEnabled(true);
    const engine::Vec2& waste = _emptyPosition[BasePoker::kWasteSlot];
    turnForWaste(poker, waste, true);

    checkDealMoveFlip(1);
    StockHelpers::disableWasteTop(this);
    _model.draw(1);
    _landingDraw = {poker};
    const int count = static_cast<int>(_model.piles[BasePoker::kWasteSlot].size());
    const engine::Vec2 target = wastePlace(count - 1, count);

    const float duration = poker->getPosition().distance(waste) / kOneCardSpeed;
    poker->runAction(
        engine::Sequence::create(engine::MoveTo::create(duration, target),
                                 engine::CallFunc::create([this, poker] { onFlipOneEnd(poker); })));
}

void MainScene::onFlipOneEnd(BasePoker* poker) {
    poker->setRowPosition(BasePoker::kWasteSlot);
    _landingDraw.clear();
    _flipMask->setTouchEnabled(false);
    enableStockTop();
    saveGameInProgress();  // the landed draw is the saved game now
}

void MainScene::createMoveFlipAniThree() {
    const tablemodel::Pile& stock = _model.piles[BasePoker::kStockSlot];
    if (stock.empty()) return;
    _extraIndex = -1;
    StockHelpers::disableWasteTop(this);
    _flipMask->setTouchEnabled(true);
    const int drawn = static_cast<int>(std::min<size_t>(stock.size(), 3));
    // One step per draw, naming the card that ends on top (element 0, the first in the stock).
    recordDraw(view(stock.front().id), drawn);
    checkDealMoveFlip(drawn);
    const std::vector<int> ids = _model.draw(drawn);
    _landingDraw = views(ids);
    _landingFlights = drawn;
    // The deepest card flies first and shortest; element 0 lands last, on top.
    const int count = static_cast<int>(_model.piles[BasePoker::kWasteSlot].size());
    for (int i = drawn - 1; i >= 0; --i) {
        const engine::Vec2 target = wastePlace(count - 1 - i, count);
        const float duration = kThreeCardFirstTime + kThreeCardStepTime * static_cast<float>(drawn - 1 - i);
        StockHelpers::flyThreeCardDraw(this, _landingDraw[static_cast<size_t>(i)], target, duration, i,
                                       drawn);
    }
}

void MainScene::onFlipThreeEnd(BasePoker*, int, int count) {
    // The draw is over when its last card has landed, whichever that is.
    if (--_landingFlights > 0) return;
    _landingDraw.clear();
    const std::vector<BasePoker*> waste = getDealVector();
    BasePoker* top = waste.back();
    top->setTouchEnabled(true);
    _extraIndex = findExtraVectorPoker(top);
    for (size_t i = waste.size() - static_cast<size_t>(count); i < waste.size(); ++i)
        waste[i]->setRowPosition(BasePoker::kWasteSlot);
    enableStockTop();
    _flipMask->setTouchEnabled(false);
    saveGameInProgress();  // the landed draw is the saved game now
}

void MainScene::stopLandingDraw() {
    if (_landingDraw.empty()) return;
    for (BasePoker* poker : _landingDraw) poker->stopAllActions();
    _landingDraw.clear();
    _landingFlights = 0;
    _flipMask->setTouchEnabled(false);
}

void MainScene::finishLandingDraw() {
    if (_landingDraw.empty()) return;
    const std::vector<BasePoker*> drawn = _landingDraw;
    for (BasePoker* poker : drawn) poker->stopAllActions();
    // Only a three-card draw counts its flights.
    if (_landingFlights > 0) {
        _landingFlights = 1;
        onFlipThreeEnd(drawn.front(), 0, static_cast<int>(drawn.size()));
    } else {
        onFlipOneEnd(drawn.front());
    }
}

void MainScene::recordDraw(BasePoker* top, int count) {
    forgetRedo();
    DataManager* data = DataManager::getInstance();
    data->addCurSteps(top->getID(), top->getRowPosition(), data->getCurScore(), false, count);
}

bool MainScene::isLandingDraw(const BasePoker* poker) const {
    return std::find(_landingDraw.begin(), _landingDraw.end(), poker) != _landingDraw.end();
}

int MainScene::findExtraVectorPoker(BasePoker* poker) { return _model.cycleIndexOf(poker->getID()); }

bool MainScene::resetFlipPoker() {
    // The stock is rebuilt from the cycle list, which holds the stock's cards
    // too: only an empty stock can take the waste back.
    if (_model.piles[BasePoker::kWasteSlot].empty() || !isStockSpent()) return false;
    // The new stock is the cycle list in its order: the card turned first in
    // the last pass is turned first again; the cycle list itself is unchanged.
    _model.recycle();
    layOutStock();
    return true;
}

void MainScene::resetPokerToDeal(int joined) {
    if (_model.piles[BasePoker::kStockSlot].empty()) return;
    // The stock is the cycle order; cutting it into the same draws and
    // reversing each gives back the waste as it lay.
    _model.undoRecycle(static_cast<stockcycle::Mask>(joined));
    layOutWaste();
    enableStockTop();
}

void MainScene::layOutStock() {
    const std::vector<BasePoker*> stock = getBeganVector();
    const int count = static_cast<int>(stock.size());
    // The top last: a new z-order makes a card the newest of its equals, drawn above them.
    for (int i = count - 1; i >= 0; --i) {
        BasePoker* poker = stock[static_cast<size_t>(i)];
        poker->setShowing(false);
        poker->setLocation(stockPlace(i, count));
        poker->setZOrder(kStockZOrder);
        poker->setRowPosition(BasePoker::kStockSlot);
        poker->setTouchEnabled(false);
        poker->stopAllActions();
    }
    enableStockTop();
}

void MainScene::layOutWaste() {
    const std::vector<BasePoker*> waste = getDealVector();
    const int count = static_cast<int>(waste.size());
    // The bottom first, so the top is drawn above the rest.
    for (int i = 0; i < count; ++i) {
        BasePoker* poker = waste[static_cast<size_t>(i)];
        poker->setZOrder(kPileZOrder);
        poker->setShowing(true);
        poker->setRowPosition(BasePoker::kWasteSlot);
        poker->setLocation(wastePlace(i, count));
        poker->setTouchEnabled(i + 1 == count);
    }
}

void MainScene::spreadPokerToDeal() {
    const std::vector<BasePoker*> waste = getDealVector();
    const size_t size = waste.size();
    if (size >= 3) {
        slideWasteCard(waste[size - 1], kFanSlideTime, 2 * _dealSpace);
        slideWasteCard(waste[size - 2], kFanSlideTime, _dealSpace);
    } else if (size == 2) {
        slideWasteCard(waste[1], kFanSlideTime, _dealSpace);
    }
}

void MainScene::enableStockTop() {
    BasePoker* top = stockTop();
    if (top) top->setTouchEnabled(true);
    _emptyVector[BasePoker::kStockSlot]->setTouchEnabled(!top);
}

BasePoker* MainScene::stockTop() const {
    const tablemodel::Pile& stock = _model.piles[BasePoker::kStockSlot];
    return stock.empty() ? nullptr : view(stock.front().id);
}

BasePoker* MainScene::wasteTop() const { return view(_model.topOf(BasePoker::kWasteSlot)); }

engine::Vec2 MainScene::stockPlace(int index, int count) const {
    return _emptyPosition[BasePoker::kStockSlot] + _beganSpace * static_cast<float>(count - 1 - index);
}

engine::Vec2 MainScene::wastePlace(int index, int count) const {
    // 0 left, 1 middle, 2 right: the top three of the waste, or all it has.
    const int place = std::max(0, index - std::max(0, count - 3));
    return _emptyPosition[BasePoker::kWasteSlot] +
           engine::Vec2(_dealSpace * static_cast<float>(place - 1), 0);
}

void MainScene::slideWasteCard(BasePoker* poker, float duration, float dx) {
    poker->stopAllActionsByTag(kCardAnimationTag);
    poker->runAction(engine::MoveBy::create(duration, {dx, 0}));
}
