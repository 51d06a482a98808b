// Undo: the last step of the log is read, reversed on the table with a short
// flight, and dropped. A card move flies the card (with the cards on it) back
// to its pile; a stock step puts the turned cards back on the stock or lays
// a recycled stock out as the waste again. The undo counts as a move and puts
// back the score the step started from.
//
// The stock/waste cycle list is kept whole by every undo: it holds each stock
// and waste card once, the waste cards first (in the order a recycle would
// stack them), then the stock in _beganVector order. A card played off the
// waste goes back at the index it left from, which undo order makes exact;
// when that index is unknown (the move was made before a restart) it goes to
// the end of the waste section, where a singly turned card belongs.
#include <algorithm>
#include <set>

#include "audio/MusicManager.h"
#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/ui/Layout.h"
#include "table/MainScene.h"

namespace {

// Card-move flights go at 2000 points a second; stock steps take a fixed 0.12 s.
constexpr float kCardMoveSpeed = 2000;
constexpr float kStockStepDuration = 0.12f;
constexpr int kSettledCardZOrder = 1;

}  // namespace

struct UndoHelpers {
    static BasePoker* findCard(const MainScene& table, int pokerId) {
        for (BasePoker* poker : table._pokerVector) {
            if (poker->getID() == pokerId) return poker;
        }
        return nullptr;
    }

    static void link(BasePoker* below, BasePoker* poker) {
        below->setNextPoker(poker);
        poker->setPrePoker(below);
    }

    // Where a card lies in its column: on the slot, or one step above the card below.
    static engine::Vec2 columnPlace(const MainScene& table, BasePoker* poker) {
        BasePoker* below = poker->getPrePoker();
        if (!below || below->isEmptyPoker()) return table._emptyPosition[poker->getRowPosition()];
        return below->getPosition() +
               engine::Vec2(0, below->isShowing() ? table._showSpace : table._hideSpace);
    }

    // The card the undone move had turned up lies face down again. A turn-over
    // still running would turn it back up, so it is stopped and the card put
    // back to its plain size and place first.
    static void turnDownAgain(const MainScene& table, BasePoker* poker) {
        if (poker->getActionByTag(MainScene::kCardAnimationTag)) {
            poker->stopAllActionsByTag(MainScene::kCardAnimationTag);
            poker->setScale(1.0f);
            if (BasePoker::isTableauSlot(poker->getRowPosition()))
                poker->setPosition(columnPlace(table, poker));
        }
        poker->setShowing(false);
    }

    static engine::Vec2 backOnColumn(MainScene& table, BasePoker* poker, int slot, bool turnedUp) {
        BasePoker* top = table._emptyVector[slot]->getLastPoker();
        if (!top) {
            link(table._emptyVector[slot], poker);
            return table._emptyPosition[slot];
        }
        if (turnedUp) turnDownAgain(table, top);
        link(top, poker);
        return top->getPosition() + engine::Vec2(0, turnedUp ? table._hideSpace : table._showSpace);
    }

    static engine::Vec2 backOnFoundation(MainScene& table, BasePoker* poker, int slot, bool turnedUp) {
        BasePoker* top = table._emptyVector[slot]->getLastPoker();
        if (top) {
            if (turnedUp) turnDownAgain(table, top);
            link(top, poker);
        } else {
            link(table._emptyVector[slot], poker);
        }
        return table._emptyPosition[slot];
    }

    // The card returns on top of the waste, at the place a freshly turned card takes.
    static engine::Vec2 backOnWaste(MainScene& table, BasePoker* poker) {
        const engine::Vec2& slot = table._emptyPosition[BasePoker::kWasteSlot];
        const engine::Vec2 step(table._dealSpace, 0);
        std::vector<BasePoker*>& waste = table._dealVector;
        engine::Vec2 target = slot - step;
        if (!waste.empty()) {
            if (waste.size() == 1) {
                target = slot;
            } else {
                if (waste.size() >= 3) table.checkDealMoveFlip(1);
                target = slot + step;
            }
            waste.back()->setTouchEnabled(false);
        }
        waste.push_back(poker);
        returnToCycleList(table, poker);
        return target;
    }

    // Called once the card is back on top of _dealVector.
    static void returnToCycleList(MainScene& table, BasePoker* poker) {
        std::vector<BasePoker*>& cycle = table._extraVector;
        std::erase(cycle, poker);
        std::set<BasePoker*> waste(table._dealVector.begin(), table._dealVector.end());
        waste.erase(poker);
        const int wasteInCycle = static_cast<int>(
            std::count_if(cycle.begin(), cycle.end(), [&](BasePoker* p) { return waste.count(p); }));
        int index = wasteInCycle;
        const auto left = table._extraLeaveIndex.find(poker->getID());
        if (left != table._extraLeaveIndex.end()) {
            if (left->second >= 0 && left->second <= static_cast<int>(cycle.size())) index = left->second;
            table._extraLeaveIndex.erase(left);
        }
        cycle.insert(cycle.begin() + index, poker);
        repairCycleList(table);
    }

    // Keeps the waste cards in their cycle order, adds any waste card missing
    // from it at the end of the waste section, drops everything that is neither
    // stock nor waste, and lists the stock after them in stock order.
    static void repairCycleList(MainScene& table) {
        const std::set<BasePoker*> waste(table._dealVector.begin(), table._dealVector.end());
        std::vector<BasePoker*> repaired;
        std::set<BasePoker*> seen;
        for (BasePoker* poker : table._extraVector) {
            if (waste.count(poker) && seen.insert(poker).second) repaired.push_back(poker);
        }
        for (BasePoker* poker : table._dealVector) {
            if (seen.insert(poker).second) repaired.push_back(poker);
        }
        repaired.insert(repaired.end(), table._beganVector.begin(), table._beganVector.end());
        table._extraVector = std::move(repaired);
    }

    static void undoCardMove(MainScene& table, const tRetreatData& step) {
        const int slot = step.pokerPos;
        BasePoker* poker = findCard(table, step.pokerId);
        // The step stays: nothing on this table matches it.
        if (!poker) return;
        if (slot < BasePoker::kWasteSlot || slot > BasePoker::kLastTableauSlot ||
            static_cast<int>(table._emptyVector.size()) < BasePoker::kSlotCount) {
            // A step naming no pile cannot be taken back; dropping it keeps undo usable.
            DataManager::getInstance()->reduceCurSteps();
            return;
        }
        if (BasePoker* below = poker->getPrePoker()) {
            below->setNextPoker(nullptr);
            poker->setPrePoker(nullptr);
        }
        engine::Vec2 target;
        if (BasePoker::isTableauSlot(slot)) {
            target = backOnColumn(table, poker, slot, step.pokerIsShow);
        } else if (slot == BasePoker::kWasteSlot) {
            target = backOnWaste(table, poker);
        } else {
            target = backOnFoundation(table, poker, slot, step.pokerIsShow);
        }
        poker->setStartPostion(target);
        poker->setRowPosition(slot);
        flyBack(table, poker, target);
        DataManager::getInstance()->reduceCurSteps();
    }

    static void flyBack(MainScene& table, BasePoker* poker, const engine::Vec2& target) {
        const float duration = poker->getPosition().distance(target) / kCardMoveSpeed;
        poker->setTouchEnabled(false);
        table._touchMask->setTouchEnabled(true);
        poker->setZOrder(MainScene::kMovingZOrder);
        poker->runAction(engine::Sequence::create(engine::MoveTo::create(duration, target),
                                                  engine::CallFunc::create([&table, poker] {
                                                      poker->setTouchEnabled(true);
                                                      table._touchMask->setTouchEnabled(false);
                                                      poker->setZOrder(kSettledCardZOrder);
                                                  })));
    }

    // The place of the stock's top card for the stock's present length.
    static engine::Vec2 stockTopPlace(const MainScene& table) {
        const float below = static_cast<float>(table._beganVector.size()) - 1;
        return table._emptyPosition[BasePoker::kStockSlot] + table._beganSpace * below;
    }

    // A card landing on the stock: the mask goes, it settles under the waste.
    static engine::Action* flyToStock(MainScene& table, BasePoker* poker) {
        return engine::Sequence::create(engine::MoveTo::create(kStockStepDuration, stockTopPlace(table)),
                                        engine::CallFunc::create([&table, poker] {
                                            table._touchMask->setTouchEnabled(false);
                                            poker->setZOrder(MainScene::kStockZOrder);
                                            poker->setRowPosition(BasePoker::kStockSlot);
                                        }));
    }

    // Cards go back into the stock: only its new top card takes touches, and
    // the stock slot, covered again, takes none.
    static void coverStock(MainScene& table) {
        if (!table._beganVector.empty()) table._beganVector.front()->setTouchEnabled(false);
        table._emptyVector[BasePoker::kStockSlot]->setTouchEnabled(false);
    }

    static void undoOneCardTurn(MainScene& table) {
        std::vector<BasePoker*>& waste = table._dealVector;
        BasePoker* poker = waste.back();
        waste.pop_back();
        poker->setShowing(false);
        poker->setTouchEnabled(false);
        coverStock(table);
        table._beganVector.insert(table._beganVector.begin(), poker);
        poker->setTouchEnabled(true);
        if (!waste.empty()) waste.back()->setTouchEnabled(true);
        // The fan closes up again so that three cards show.
        if (waste.size() > 2) {
            for (size_t i = waste.size() - 2; i < waste.size(); ++i) {
                waste[i]->runAction(engine::MoveBy::create(kStockStepDuration, {table._dealSpace, 0}));
            }
        }
        table._touchMask->setTouchEnabled(true);
        poker->setZOrder(MainScene::kMovingZOrder);
        poker->runAction(flyToStock(table, poker));
    }

    // The top `count` waste cards go back to the front of the stock in the
    // order they have in the cycle list, which is the stock order they were
    // turned from. Straight after the turn that is the deepest card first, as
    // the turn stacked them; after a recycle was undone or the game was
    // restored the waste lies singly turned, and the cycle order still holds.
    static std::vector<BasePoker*> turnedCardsInStockOrder(const MainScene& table, int count) {
        const std::vector<BasePoker*>& waste = table._dealVector;
        std::vector<BasePoker*> cards(waste.end() - count, waste.end());
        const std::vector<BasePoker*>& cycle = table._extraVector;
        auto cycleIndex = [&cycle](BasePoker* poker) {
            return std::find(cycle.begin(), cycle.end(), poker) - cycle.begin();
        };
        std::stable_sort(cards.begin(), cards.end(),
                         [&](BasePoker* a, BasePoker* b) { return cycleIndex(a) < cycleIndex(b); });
        return cards;
    }

    static void undoSeveralCardTurn(MainScene& table, int count) {
        std::vector<BasePoker*>& waste = table._dealVector;
        table._touchMask->setTouchEnabled(true);
        coverStock(table);
        const std::vector<BasePoker*> cards = turnedCardsInStockOrder(table, count);
        // The last in stock order first: each goes to the front, so they end in their former order.
        for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
            BasePoker* poker = *it;
            poker->setTouchEnabled(false);
            poker->setShowing(false);
            table._beganVector.insert(table._beganVector.begin(), poker);
            poker->runAction(flyToStock(table, poker));
        }
        table._beganVector.front()->setTouchEnabled(true);
        waste.erase(waste.end() - count, waste.end());
        if (!waste.empty()) waste.back()->setTouchEnabled(true);
        table.spreadPokerToDeal();
    }

    // A drawn card carries the stock's slot index until its flight has landed.
    static bool isDrawLanding(const MainScene& table) {
        return std::any_of(table._dealVector.begin(), table._dealVector.end(),
                           [](BasePoker* poker) { return poker->getRowPosition() == BasePoker::kStockSlot; });
    }

    // Undo below the steps a valid snapshot was saved with: new steps will
    // overwrite them, so that snapshot comes back without undo history.
    static void noteCutIntoSnapshot() {
        DataManager* data = DataManager::getInstance();
        if (!data->isArchiveSucess()) return;
        if (data->getArchieveCounters().steps > data->getCurStepsIdx()) {
            data->setArchieveSteps(tArchieveCounters::kStepsCut);
        }
    }

    static void undoStockStep(MainScene& table, const tRetreatData& step) {
        if (step.pokerIsShow) {
            if (!table._beganVector.empty()) table.resetPokerToDeal();
        } else {
            const int count = step.pokerDelete;
            const int wasteSize = static_cast<int>(table._dealVector.size());
            const bool fits = static_cast<int>(table._emptyVector.size()) == BasePoker::kSlotCount &&
                              count >= 1 && count <= 3 && wasteSize >= count;
            if (fits && count == 1) undoOneCardTurn(table);
            if (fits && count > 1) undoSeveralCardTurn(table, count);
        }
        repairCycleList(table);
        DataManager::getInstance()->reduceCurSteps();
    }
};

void MainScene::onRetreatEvt(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    MusicManager::getInstance()->playAnNiu();
    // The button lies outside the draw's mask, and a draw records its step
    // only when it lands: taking back the step below it meanwhile would send
    // the flying cards back to the stock and let them land as waste cards.
    if (UndoHelpers::isDrawLanding(*this)) return;
    tRetreatData step;
    DataManager* data = DataManager::getInstance();
    if (!data->getRetreatData(step)) return;
    addMoveTimes();
    data->setCurScore(step.pokerScore);
    updateScore();
    if (step.pokerPos != BasePoker::kStockSlot) {
        UndoHelpers::undoCardMove(*this, step);
    } else {
        UndoHelpers::undoStockStep(*this, step);
    }
    UndoHelpers::noteCutIntoSnapshot();
}
