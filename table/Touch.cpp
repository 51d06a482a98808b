// Touches that play: pressing, dragging and releasing a face-up card, tapping
// a card to send it to the best pile, tapping the stock to draw, tapping the
// empty stock slot to turn the waste over, and tapping the bare table to
// slide the toolbar away or back.
//
// A card is idle, pressed (scaled 1.04) or dragged (_moving, z-order 300).
// A touch that ends within 15 units of where it began is a tap, anything
// longer a drag. Whatever the card does next (fly to its new pile, fly back)
// happens behind _touchMask, so no second move can start meanwhile.
#include <algorithm>
#include <functional>

#include "audio/MusicManager.h"
#include "cards/BasePoker.h"
#include "cards/Shake.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/ui/Layout.h"
#include "table/MainScene.h"

namespace {

// A touch that ends within this distance of its start is a tap.
constexpr float kTapDistance = 15;
constexpr float kPressedScale = 1.04f;
// Cards fly to their new place (or back) at 2000 points a second.
constexpr float kFlightSpeed = 2000;
// The jitter of a refused tap: strength 12 in place, 8 after flying back.
constexpr float kJitterTime = 0.12f;
constexpr float kJitterStrength = 12;
constexpr float kJitterAfterFlightStrength = 8;

// What one touch end found out; lives only while that end is handled.
struct TouchEndFlags {
    bool refusedTap = false;
    bool reachedFoundation = false;
    bool wasOnFoundation = false;
};

bool isJittering(const BasePoker* poker) {
    return poker->getNumberOfRunningActionsByTag(MainScene::kCardAnimationTag) > 0;
}

}  // namespace

struct TouchHelpers {
    static void onCardBegan(MainScene* table, BasePoker* poker) {
        // The clock starts at the first touch of any card, face up or down.
        if (!table->_isTiming) table->_isTiming = true;
        poker->setDelta();
        if (poker->isShowing()) poker->setScale(kPressedScale);  // the run on it scales along
    }

    static void onCardMoved(MainScene* table, BasePoker* poker) {
        if (!poker->isShowing()) return;
        // The card follows the finger from the first moved event: no pick-up threshold.
        const engine::Vec2 touch = table->convertToNodeSpace(poker->getTouchMovePosition());
        poker->setPosition(touch - poker->getDelta());
        poker->setZOrder(MainScene::kMovingZOrder);
        poker->setMoving(true);
    }

    static void onCardEnded(MainScene* table, BasePoker* poker, bool ended) {
        poker->setScale(1.0f);
        TouchEndFlags flags;
        flags.wasOnFoundation = BasePoker::isFoundationSlot(table->slotOf(poker));
        const bool faceUp = poker->isShowing();
        if (faceUp) {
            resolveFaceUpRelease(table, poker, ended, flags);
        } else if (ended) {
            // A tap on the stock's top card counts as a move whatever the finger did on it;
            // the draw's step is recorded with it.
            MainScene::ActionTransaction transaction(*table);
            table->addMoveTimes();
            table->dealLogic(poker);
        }
        const int slot = poker->getRowPosition();
        if (slot >= BasePoker::kWasteSlot && slot <= BasePoker::kLastTableauSlot) {
            poker->setZOrder(MainScene::kPileZOrder);
        }
        if (poker->isMoving()) {
            flyToStartPosition(table, poker, flags);
        } else if (flags.refusedTap && !isJittering(poker)) {
            MusicManager::getInstance()->playCuoWu();
            jitter(poker, kJitterStrength, [] {});
        }
    }

    static void resolveFaceUpRelease(MainScene* table, BasePoker* poker, bool ended, TouchEndFlags& flags) {
        const float distance = poker->getTouchEndPosition().distance(poker->getTouchBeganPosition());
        if (distance > kTapDistance) {
            // A drag is dropped even when the finger left the card.
            if (table->checkMoveCollide(poker)) playDestinationSound(table, poker, flags);
        } else if (ended) {
            if (table->checkClick(poker)) {
                playDestinationSound(table, poker, flags);
            } else {
                flags.refusedTap = true;
            }
        }
        // A short touch that ended beside the card tries nothing.
    }

    static void playDestinationSound(const MainScene* table, const BasePoker* poker, TouchEndFlags& flags) {
        MusicManager* music = MusicManager::getInstance();
        const int slot = table->slotOf(poker);
        if (BasePoker::isFoundationSlot(slot)) {
            if (flags.wasOnFoundation) {
                music->playFanPai();  // an ace moving between empty foundations
            } else {
                music->playDieJia();
                flags.reachedFoundation = true;
            }
        } else if (BasePoker::isTableauSlot(slot)) {
            music->playShouFanPai();
        }
    }

    // To the destination of a committed move, or back to where it was picked up.
    static void flyToStartPosition(MainScene* table, BasePoker* poker, const TouchEndFlags& flags) {
        poker->setMoving(false);
        table->_touchMask->setTouchEnabled(true);
        const float duration = poker->getPosition().distance(poker->getStartPostion()) / kFlightSpeed;
        poker->runAction(engine::Sequence::create(
            engine::EaseSineInOut::create(engine::MoveTo::create(duration, poker->getStartPostion())),
            engine::CallFunc::create([table, poker, flags] { onFlightEnd(table, poker, flags); })));
    }

    static void onFlightEnd(MainScene* table, BasePoker* poker, const TouchEndFlags& flags) {
        table->liftTouchMask();
        if (flags.refusedTap && !isJittering(poker)) {
            // A refused tap that had moved the card: back in place first, then the smaller jitter.
            MusicManager::getInstance()->playCuoWu();
            table->_touchMask->setTouchEnabled(true);
            jitter(poker, kJitterAfterFlightStrength, [table] { table->liftTouchMask(); });
        }
        if (flags.reachedFoundation) table->playParticale(poker->getType(), poker->getPosition());
    }

    static void jitter(BasePoker* poker, float strength, const std::function<void()>& then) {
        auto* shake = engine::Sequence::create(FallOffShake::createWithStrength(kJitterTime, strength, 0),
                                               engine::CallFunc::create(then));
        shake->setTag(MainScene::kCardAnimationTag);
        poker->runAction(shake);
    }
};

void MainScene::liftTouchMask() {
    if (!isWon()) _touchMask->setTouchEnabled(false);
}

void MainScene::onPokerEvt(engine::Ref* sender, engine::TouchEventType type) {
    // Before the first deal and after a win the cards take no touches.
    if (!_isRunning) return;
    auto* poker = dynamic_cast<BasePoker*>(sender);
    if (!poker) return;
    // A one-card draw turns its card face up and touchable before it flies;
    // until it lands it is still listed as a stock card, and playing it then
    // would leave it in the waste list as well as on its new pile. A touch
    // that began so is ignored to its end, also once the card has landed: its
    // grab offset and return point belong to the flight.
    if (type == engine::TouchEventType::Began) _ignoredTouch = isLandingDraw(poker);
    if (_ignoredTouch) return;
    switch (type) {
        case engine::TouchEventType::Began:
            TouchHelpers::onCardBegan(this, poker);
            break;
        case engine::TouchEventType::Moved:
            TouchHelpers::onCardMoved(this, poker);
            break;
        case engine::TouchEventType::Ended:
            TouchHelpers::onCardEnded(this, poker, true);
            break;
        case engine::TouchEventType::Canceled:
            TouchHelpers::onCardEnded(this, poker, false);
            break;
    }
}

void MainScene::dealLogic(BasePoker* poker) {
    if (slotOf(poker) != BasePoker::kStockSlot) return;
    MusicManager::getInstance()->playShouFanPai();
    // Read at every draw, so a change in the settings applies from the next one.
    if (DataManager::getInstance()->getFlipMode() != FLIP_ONE_CARD) {
        createMoveFlipAniThree();
    } else {
        createMoveFlipAniOne();
    }
}

void MainScene::onPokerEmptyEvt(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended || !_isRunning) return;
    // The slot lies under the stock: only an empty stock, its last draw landed, is turned over.
    if (!isStockSpent()) return;
    MusicManager::getInstance()->playFanPai();  // also when there is nothing to turn over
    ActionTransaction transaction(*this);       // the whole recycle or none of it
    if (!_model.piles[BasePoker::kWasteSlot].empty()) {
        auto* stockSlot = dynamic_cast<BasePoker*>(sender);
        if (!stockSlot) stockSlot = _emptyVector[BasePoker::kStockSlot];
        DataManager* data = DataManager::getInstance();
        forgetRedo();
        addMoveTimes();
        // The waste's draws go with the step, so that its undo lays them out as they lay.
        data->addCurSteps(stockSlot->getID(), stockSlot->getRowPosition(), data->getCurScore(), true, -1,
                          static_cast<int>(_model.wasteDrawMask()));
        // The penalty reads the recycles made before this one, so it is counted afterwards.
        score(BasePoker::kStockSlot, BasePoker::kStockSlot);
        data->addCurFlipNumber();
    }
    resetFlipPoker();
}

void MainScene::onTouchEvt(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    // A slide that runs cannot be reversed.
    if (_footer->getNumberOfRunningActionsByTag(kFooterSlideTag) > 0) return;
    slideFooter(!_isFooterShown);
}

void MainScene::slideFooter(bool shown) {
    _isFooterShown = shown;
    const float height = _footer->getContentSize().height;
    auto* slide = engine::MoveBy::create(kFooterSlideTime, {0, shown ? height : -height});
    slide->setTag(kFooterSlideTag);
    _footer->runAction(slide);
}
