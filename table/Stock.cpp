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
#include <algorithm>

#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/ui/Layout.h"
#include "table/MainScene.h"
#include "table/PilePosition.h"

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
    // Fan place 0 left, 1 middle, 2 right.
    static engine::Vec2 fanPlace(const MainScene* table, int place) {
        const engine::Vec2& waste = table->_emptyPosition[BasePoker::kWasteSlot];
        return waste + engine::Vec2(table->_dealSpace * static_cast<float>(place - 1), 0);
    }

    // Takes stock element `index` onto the top of the waste.
    static BasePoker* moveStockCardToWaste(MainScene* table, size_t index) {
        BasePoker* poker = table->_beganVector[index];
        table->_dealVector.push_back(poker);
        table->_beganVector.erase(table->_beganVector.begin() + static_cast<std::ptrdiff_t>(index));
        return poker;
    }

    static void disableWasteTop(MainScene* table) {
        if (!table->_dealVector.empty()) table->_dealVector.back()->setTouchEnabled(false);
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
    const size_t size = _dealVector.size();
    if (size >= 3) {
        BasePoker* top = _dealVector[size - 1];
        BasePoker* under = _dealVector[size - 2];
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
        slideWasteCard(_dealVector[1], kFanSlideTime, -_dealSpace);
    }
}

void MainScene::createMoveFlipAniOne() {
    if (_beganVector.empty()) return;
    _extraIndex = -1;
    BasePoker* poker = _beganVector.front();
    // Recorded with the tap's move, while the card still carries slot 0: the step reads as a turn from the
    // stock.
    recordDraw(poker, 1);
    // A one-card draw always shows the cycle list's element 0 as its index.
    _extraIndex = 0;
    _flipMask->setTouchEnabled(true);
    const engine::Vec2& waste = _emptyPosition[BasePoker::kWasteSlot];
    turnForWaste(poker, waste, true);

    const size_t size = _dealVector.size();
    int place = static_cast<int>(std::min<size_t>(size, 2));
    if (size >= 3) checkDealMoveFlip(1);
    const engine::Vec2 target = StockHelpers::fanPlace(this, place);
    StockHelpers::disableWasteTop(this);
    StockHelpers::moveStockCardToWaste(this, 0);
    _landingDraw = {poker};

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
}

void MainScene::createMoveFlipAniThree() {
    const size_t stock = _beganVector.size();
    if (stock == 0) return;
    _extraIndex = -1;
    StockHelpers::disableWasteTop(this);
    _flipMask->setTouchEnabled(true);
    const size_t drawn = std::min<size_t>(stock, 3);
    // One step per draw, naming the card that ends on top (element 0, the first in the stock).
    recordDraw(_beganVector.front(), static_cast<int>(drawn));
    _landingDraw.assign(_beganVector.begin(), _beganVector.begin() + static_cast<std::ptrdiff_t>(drawn));
    _landingFlights = static_cast<int>(drawn);

    if (stock >= 3) {
        checkDealMoveFlip(3);
        // Element 2 lands left, element 1 middle, element 0 (the first in the stock) right, on top.
        for (int i = 2; i >= 0; --i) {
            BasePoker* poker = StockHelpers::moveStockCardToWaste(this, static_cast<size_t>(i));
            const engine::Vec2 target = StockHelpers::fanPlace(this, 2 - i);
            StockHelpers::flyThreeCardDraw(
                this, poker, target, kThreeCardFirstTime + kThreeCardStepTime * static_cast<float>(2 - i), i,
                3);
        }
    } else if (stock == 2) {
        checkDealMoveFlip(2);
        // Onto cards already there: middle then right; onto an empty waste: left then middle.
        const int shift = _dealVector.empty() ? 1 : 2;
        for (int i = 1; i >= 0; --i) {
            BasePoker* poker = StockHelpers::moveStockCardToWaste(this, static_cast<size_t>(i));
            const engine::Vec2 target = StockHelpers::fanPlace(this, shift - i);
            StockHelpers::flyThreeCardDraw(
                this, poker, target, kThreeCardFirstTime + kThreeCardStepTime * static_cast<float>(1 - i),
                1 - i, 2);
        }
    } else {
        checkDealMoveFlip(1);
        const int place = static_cast<int>(std::min<size_t>(_dealVector.size(), 2));
        const engine::Vec2 target = StockHelpers::fanPlace(this, place);
        BasePoker* poker = StockHelpers::moveStockCardToWaste(this, 0);
        StockHelpers::flyThreeCardDraw(this, poker, target, kThreeCardFirstTime, 0, 1);
    }
}

void MainScene::onFlipThreeEnd(BasePoker*, int, int count) {
    // The draw is over when its last card has landed, whichever that is.
    if (--_landingFlights > 0) return;
    _landingDraw.clear();
    BasePoker* top = _dealVector.back();
    top->setTouchEnabled(true);
    _extraIndex = findExtraVectorPoker(top);
    for (size_t i = _dealVector.size() - static_cast<size_t>(count); i < _dealVector.size(); ++i)
        _dealVector[i]->setRowPosition(BasePoker::kWasteSlot);
    enableStockTop();
    _flipMask->setTouchEnabled(false);
}

void MainScene::recordDraw(BasePoker* top, int count) {
    DataManager* data = DataManager::getInstance();
    data->addCurSteps(top->getID(), top->getRowPosition(), data->getCurScore(), false, count);
}

bool MainScene::isLandingDraw(const BasePoker* poker) const {
    return std::find(_landingDraw.begin(), _landingDraw.end(), poker) != _landingDraw.end();
}

int MainScene::findExtraVectorPoker(BasePoker* poker) {
    auto found = std::find(_extraVector.begin(), _extraVector.end(), poker);
    return static_cast<int>(found - _extraVector.begin());
}

bool MainScene::resetFlipPoker() {
    // The stock is rebuilt from the cycle list, which holds the stock's cards
    // too: only an empty stock can take the waste back.
    if (_dealVector.empty() || !isStockSpent()) return false;
    // The new stock is the cycle list in its order: the card turned first in
    // the last pass is turned first again; the cycle list itself is unchanged.
    const int count = static_cast<int>(_extraVector.size());
    const engine::Vec2& stock = _emptyPosition[BasePoker::kStockSlot];
    for (int i = count - 1; i >= 0; --i) {
        BasePoker* poker = _extraVector[static_cast<size_t>(i)];
        poker->setShowing(false);
        poker->setLocation(stock + _beganSpace * static_cast<float>(count - 1 - i));
        poker->setZOrder(kStockZOrder);
        poker->setRowPosition(BasePoker::kStockSlot);
        poker->setTouchEnabled(false);
        poker->stopAllActions();
        _beganVector.insert(_beganVector.begin(), poker);
    }
    _dealVector.clear();
    enableStockTop();
    return true;
}

void MainScene::resetPokerToDeal(int joined) {
    const size_t count = _beganVector.size();
    if (count == 0) return;
    // The stock is the cycle order; cutting it into the same draws and
    // reversing each gives back the waste as it lay.
    std::vector<int> stockIds;
    for (BasePoker* poker : _beganVector) stockIds.push_back(poker->getID());
    const std::vector<int> wasteIds =
        stockcycle::cycleOrderOfWaste(stockIds, static_cast<stockcycle::Mask>(joined));
    for (size_t i = 0; i < count; ++i) {
        BasePoker* poker = _pokerMap[wasteIds[i]];
        // All but the top two lie at left; the second-last at middle, the last at right.
        int place = 0;
        if (count == 2) {
            place = static_cast<int>(i);
        } else if (count >= 3) {
            place = i + 2 < count ? 0 : static_cast<int>(i + 3 - count);
        }
        poker->setZOrder(kPileZOrder);
        poker->setShowing(true);
        poker->setRowPosition(BasePoker::kWasteSlot);
        poker->setLocation(StockHelpers::fanPlace(this, place));
        poker->setTouchEnabled(i + 1 == count);
        _dealVector.push_back(poker);
    }
    _beganVector.clear();
    enableStockTop();
}

void MainScene::spreadPokerToDeal() {
    const size_t size = _dealVector.size();
    if (size >= 3) {
        slideWasteCard(_dealVector[size - 1], kFanSlideTime, 2 * _dealSpace);
        slideWasteCard(_dealVector[size - 2], kFanSlideTime, _dealSpace);
    } else if (size == 2) {
        slideWasteCard(_dealVector[1], kFanSlideTime, _dealSpace);
    }
}

void MainScene::enableStockTop() {
    if (!_beganVector.empty()) _beganVector.front()->setTouchEnabled(true);
    _emptyVector[BasePoker::kStockSlot]->setTouchEnabled(_beganVector.empty());
}

unsigned MainScene::drawMaskOf(const std::vector<BasePoker*>& waste) const {
    std::vector<int> wasteIds, cycleOrder;
    for (BasePoker* poker : waste) wasteIds.push_back(poker->getID());
    for (BasePoker* poker : _extraVector) {
        if (std::find(waste.begin(), waste.end(), poker) != waste.end()) cycleOrder.push_back(poker->getID());
    }
    return stockcycle::drawMaskOf(wasteIds, cycleOrder);
}

void MainScene::slideWasteCard(BasePoker* poker, float duration, float dx) {
    poker->stopAllActionsByTag(kCardAnimationTag);
    poker->runAction(engine::MoveBy::create(duration, {dx, 0}));
}
