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
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Layout.h"
#include "table/MainScene.h"
#include "table/TableModel.h"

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

    // The card the undone move had turned up lies face down again and, as at
    // the deal, takes no touch. A turn-over still running would turn it back
    // up, so it is stopped and the card put back to its plain size and place first.
    static void turnDownAgain(const MainScene& table, BasePoker* poker) {
        if (poker->getActionByTag(MainScene::kCardAnimationTag)) {
            poker->stopAllActionsByTag(MainScene::kCardAnimationTag);
            poker->setScale(1.0f);
            if (BasePoker::isTableauSlot(poker->getRowPosition()))
                poker->setPosition(table.columnPlace(poker->getPrePoker(), poker->getRowPosition()));
        }
        poker->setShowing(false);
        poker->setTouchEnabled(false);
    }

    static engine::Vec2 backOnColumn(MainScene& table, BasePoker* poker, int slot, bool turnedUp) {
        BasePoker* top = table._emptyVector[slot]->getLastPoker();
        if (!top) {
            MainScene::link(table._emptyVector[slot], poker);
            return table._emptyPosition[slot];
        }
        if (turnedUp) turnDownAgain(table, top);
        MainScene::link(top, poker);
        return top->getPosition() + engine::Vec2(0, turnedUp ? table._hideSpace : table._showSpace);
    }

    static engine::Vec2 backOnFoundation(MainScene& table, BasePoker* poker, int slot, bool turnedUp) {
        BasePoker* top = table._emptyVector[slot]->getLastPoker();
        if (top) {
            if (turnedUp) turnDownAgain(table, top);
            MainScene::link(top, poker);
        } else {
            MainScene::link(table._emptyVector[slot], poker);
        }
        return table._emptyPosition[slot];
    }

    // The card returns on top of the waste, at the place a freshly turned card takes.
    static engine::Vec2 backOnWaste(MainScene& table, BasePoker* poker, int cycleIndex) {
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
        returnToCycleList(table, poker, cycleIndex);
        return target;
    }

    // Called once the card is back on top of _dealVector. `cycleIndex` is where
    // it left the cycle list (-1 when the step was stored without it).
    static void returnToCycleList(MainScene& table, BasePoker* poker, int cycleIndex) {
        std::vector<BasePoker*>& cycle = table._extraVector;
        std::erase(cycle, poker);
        std::set<BasePoker*> waste(table._dealVector.begin(), table._dealVector.end());
        waste.erase(poker);
        const int wasteInCycle = static_cast<int>(
            std::count_if(cycle.begin(), cycle.end(), [&](BasePoker* p) { return waste.count(p); }));
        int index = wasteInCycle;
        if (cycleIndex >= 0 && cycleIndex <= wasteInCycle) index = cycleIndex;
        cycle.insert(cycle.begin() + index, poker);
    }

    // Why a card move cannot be taken back on this table, or null when it can:
    // the card lies on top of the pile the move took it to, and going back
    // leaves its old pile in a shape play can reach.
    static const char* cardMoveFault(const MainScene& table, const tRetreatData& step) {
        const int from = step.pokerPos;
        if (from < BasePoker::kWasteSlot || from > BasePoker::kLastTableauSlot) return "it names no pile";
        BasePoker* poker = findCard(table, step.pokerId);
        if (!poker) return "its card is not on the table";
        const int now = poker->getRowPosition();
        if (now == from || now < BasePoker::kFirstFoundationSlot || !poker->isShowing() ||
            !poker->getPrePoker())
            return "its card does not lie where the move put it";
        if (BasePoker::isFoundationSlot(now) && poker->getNextPoker()) return "its card is covered";
        if (!BasePoker::isTableauSlot(from) && (step.pokerIsShow || poker->getNextPoker()))
            return "only a single card comes from the waste or a foundation";
        BasePoker* top = table._emptyVector[from]->getLastPoker();
        if (from == BasePoker::kWasteSlot) return nullptr;
        if (BasePoker::isFoundationSlot(from)) {
            const bool fits = top ? tablemodel::fitsOnFoundation(poker->getID(), top->getID())
                                  : cardids::rankOf(poker->getID()) == tablemodel::kAceRank;
            return fits ? nullptr : "its card does not fit its old foundation";
        }
        // A column's top counts as face up even while its turn-over still runs.
        if (step.pokerIsShow) {
            // The card it had uncovered goes face down again: it must be the lowest face-up card.
            BasePoker* below = top ? top->getPrePoker() : nullptr;
            if (!below || (!below->isEmptyPoker() && below->isShowing()))
                return "it turned up no card of its old column";
        } else if (top && !tablemodel::fitsOnColumn(poker->getID(), top->getID())) {
            return "its card does not fit its old column";
        }
        return nullptr;
    }

    // Why a stock step cannot be taken back on this table, or null when it can.
    static const char* stockStepFault(const MainScene& table, const tRetreatData& step) {
        const std::vector<BasePoker*>& waste = table._dealVector;
        if (step.pokerIsShow) {
            return waste.empty() && !table._beganVector.empty() ? nullptr : "the waste was not turned over";
        }
        const int count = step.pokerDelete;
        if (count < 1 || count > 3 || static_cast<int>(waste.size()) < count)
            return "the waste lacks its cards";
        return waste.back()->getID() == step.pokerId ? nullptr : "its card is not on top of the waste";
    }

    static const char* stepFault(const MainScene& table, const tRetreatData& step) {
        if (static_cast<int>(table._emptyVector.size()) < BasePoker::kSlotCount)
            return "the table has no piles";
        return step.pokerPos == BasePoker::kStockSlot ? stockStepFault(table, step)
                                                      : cardMoveFault(table, step);
    }

    static void undoCardMove(MainScene& table, const tRetreatData& step) {
        const int slot = step.pokerPos;
        BasePoker* poker = findCard(table, step.pokerId);
        if (BasePoker* below = poker->getPrePoker()) {
            below->setNextPoker(nullptr);
            poker->setPrePoker(nullptr);
        }
        engine::Vec2 target;
        if (BasePoker::isTableauSlot(slot)) {
            target = backOnColumn(table, poker, slot, step.pokerIsShow);
        } else if (slot == BasePoker::kWasteSlot) {
            target = backOnWaste(table, poker, step.pokerCycle);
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
                MainScene::slideWasteCard(waste[i], kStockStepDuration, table._dealSpace);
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
            table.resetPokerToDeal(std::max(step.pokerCycle, 0));
        } else if (step.pokerDelete == 1) {
            undoOneCardTurn(table);
        } else {
            undoSeveralCardTurn(table, step.pokerDelete);
        }
        DataManager::getInstance()->reduceCurSteps();
    }
};

void MainScene::onRetreatEvt(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    MusicManager::getInstance()->playAnNiu();
    // The button lies outside the draw's mask: taking back a draw still in
    // flight would send its cards back to the stock and let them land as
    // waste cards.
    if (isDrawLanding()) return;
    tRetreatData step;
    DataManager* data = DataManager::getInstance();
    if (!data->getRetreatData(step)) return;
    // The step goes with the score, the move count and the snapshot's note in one transaction.
    engine::KeyValueStore::Batch batch;
    // A step that does not describe this table (a damaged or stale log) would
    // move cards the piles do not hold: it goes, and nothing else changes.
    if (const char* fault = UndoHelpers::stepFault(*this, step)) {
        engine::log("undo step %d dropped: %s", data->getCurStepsIdx(), fault);
        data->reduceCurSteps();
        UndoHelpers::noteCutIntoSnapshot();
        return;
    }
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
