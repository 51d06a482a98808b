// Undo: the last step of the log is read, checked against the table,
// reversed on the model and then on the views with a short flight, and
// dropped. A card move flies the card (with the cards on it) back to its
// pile; a stock step puts the turned cards back on the stock or lays a
// recycled stock out as the waste again. The undo counts as a move and puts
// back the score the step started from.
//
// A card played off the waste goes back into the cycle list at the index it
// left from, which undo order makes exact; when that index is unknown (the
// move was made before a restart) it goes after the waste's cards, where a
// singly turned card belongs.
#include <algorithm>

#include "audio/MusicManager.h"
#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/Layout.h"
#include "model/TableModel.h"
#include "table/MainScene.h"

namespace {

// Card-move flights go at 2000 points a second; stock steps take a fixed 0.12 s.
constexpr float kCardMoveSpeed = 2000;
constexpr float kStockStepDuration = 0.12f;
constexpr int kSettledCardZOrder = 1;

}  // namespace

struct UndoHelpers {
    // The card the undone move had turned up lies face down again and, as at
    // the deal, takes no touch. A turn-over still running would turn it back
    // up, so it is stopped and the card put back to its plain size and place first.
    static void turnDownAgain(MainScene& table, int id) {
        table._model.setFaceUp(id, false);
        BasePoker* poker = table.view(id);
        if (poker->getActionByTag(MainScene::kCardAnimationTag)) {
            poker->stopAllActionsByTag(MainScene::kCardAnimationTag);
            poker->setScale(1.0f);
            if (BasePoker::isTableauSlot(poker->getRowPosition()))
                poker->setPosition(table.columnPlace(poker->getPrePoker(), poker->getRowPosition()));
        }
        poker->setShowing(false);
        poker->setTouchEnabled(false);
    }

    // The card returns onto a column or foundation: onto its top, or the slot when it is empty.
    static engine::Vec2 backOnPile(MainScene& table, int id, int slot, bool turnedUp) {
        const int top = table._model.topOf(slot);
        if (top >= 0 && turnedUp) turnDownAgain(table, top);
        table._model.move(id, slot);
        if (top < 0 || BasePoker::isFoundationSlot(slot)) return table._emptyPosition[slot];
        return table.view(top)->getPosition() +
               engine::Vec2(0, turnedUp ? table._hideSpace : table._showSpace);
    }

    // The card returns on top of the waste, at the place a freshly turned card takes.
    static engine::Vec2 backOnWaste(MainScene& table, BasePoker* poker, int cycleIndex) {
        const int count = static_cast<int>(table._model.piles[BasePoker::kWasteSlot].size()) + 1;
        if (count > 3) table.checkDealMoveFlip(1);
        if (BasePoker* top = table.wasteTop()) top->setTouchEnabled(false);
        table._model.returnToWaste(poker->getID(), cycleIndex);
        poker->setPrePoker(nullptr);
        return table.wastePlace(count - 1, count);
    }

    // Why a card move cannot be taken back on this table, or null when it can:
    // the card lies on top of the pile the move took it to, and going back
    // leaves its old pile in a shape play can reach.
    static const char* cardMoveFault(const tablemodel::TableModel& model, const tRetreatData& step) {
        const int from = step.pokerPos, card = step.pokerId;
        if (from < BasePoker::kWasteSlot || from > BasePoker::kLastTableauSlot) return "it names no pile";
        const int now = model.slotOf(card);
        if (now < 0) return "its card is not on the table";
        if (now == from || now < BasePoker::kFirstFoundationSlot || !model.isFaceUp(card))
            return "its card does not lie where the move put it";
        const bool covered = !model.isTop(card);
        if (BasePoker::isFoundationSlot(now) && covered) return "its card is covered";
        if (!BasePoker::isTableauSlot(from) && (step.pokerIsShow || covered))
            return "only a single card comes from the waste or a foundation";
        if (from == BasePoker::kWasteSlot) return nullptr;
        const int top = model.topOf(from);
        if (BasePoker::isFoundationSlot(from)) {
            const bool fits = top >= 0 ? tablemodel::fitsOnFoundation(card, top)
                                       : cardids::rankOf(card) == tablemodel::kAceRank;
            return fits ? nullptr : "its card does not fit its old foundation";
        }
        if (step.pokerIsShow) {
            // The card it had uncovered goes face down again: it must be the lowest face-up card.
            const tablemodel::Pile& pile = model.piles[from];
            if (pile.empty() || (pile.size() >= 2 && pile[pile.size() - 2].up))
                return "it turned up no card of its old column";
        } else if (top >= 0 && !tablemodel::fitsOnColumn(card, top)) {
            return "its card does not fit its old column";
        }
        return nullptr;
    }

    // Why a stock step cannot be taken back on this table, or null when it can.
    static const char* stockStepFault(const tablemodel::TableModel& model, const tRetreatData& step) {
        const tablemodel::Pile& waste = model.piles[BasePoker::kWasteSlot];
        if (step.pokerIsShow) {
            return waste.empty() && !model.piles[BasePoker::kStockSlot].empty()
                       ? nullptr
                       : "the waste was not turned over";
        }
        const int count = step.pokerDelete;
        if (count < 1 || count > 3 || static_cast<int>(waste.size()) < count)
            return "the waste lacks its cards";
        return waste.back().id == step.pokerId ? nullptr : "its card is not on top of the waste";
    }

    static const char* stepFault(const MainScene& table, const tRetreatData& step) {
        if (static_cast<int>(table._emptyVector.size()) < BasePoker::kSlotCount)
            return "the table has no piles";
        return step.pokerPos == BasePoker::kStockSlot ? stockStepFault(table._model, step)
                                                      : cardMoveFault(table._model, step);
    }

    static void undoCardMove(MainScene& table, const tRetreatData& step) {
        const int slot = step.pokerPos;
        BasePoker* poker = table.view(step.pokerId);
        const int now = table._model.slotOf(step.pokerId);
        const engine::Vec2 target = slot == BasePoker::kWasteSlot
                                        ? backOnWaste(table, poker, step.pokerCycle)
                                        : backOnPile(table, step.pokerId, slot, step.pokerIsShow);
        table.showPile(now);
        table.showPile(slot);
        poker->setRowPosition(slot);
        poker->setStartPostion(target);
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
                                                      table.liftTouchMask();
                                                      poker->setZOrder(kSettledCardZOrder);
                                                  })));
    }

    // A card landing on the stock at `place`: the mask goes, it settles under the waste.
    static engine::Action* flyToStock(MainScene& table, BasePoker* poker, const engine::Vec2& place) {
        return engine::Sequence::create(engine::MoveTo::create(kStockStepDuration, place),
                                        engine::CallFunc::create([&table, poker] {
                                            table.liftTouchMask();
                                            poker->setZOrder(MainScene::kStockZOrder);
                                            poker->setRowPosition(BasePoker::kStockSlot);
                                        }));
    }

    // Cards go back into the stock: only its new top card will take touches,
    // and the stock slot, covered again, takes none.
    static void coverStock(MainScene& table) {
        if (BasePoker* top = table.stockTop()) top->setTouchEnabled(false);
        table._emptyVector[BasePoker::kStockSlot]->setTouchEnabled(false);
    }

    // The top `count` waste cards go back to the front of the stock in the
    // order they have in the cycle list, which is the stock order they were
    // turned from, and fly to their places there.
    static void undoDraw(MainScene& table, int count) {
        coverStock(table);
        table._model.undoDraw(count);
        const std::vector<BasePoker*> stock = table.getBeganVector();
        const int size = static_cast<int>(stock.size());
        table._touchMask->setTouchEnabled(true);
        // The last in stock order first, as they stack.
        for (int i = count - 1; i >= 0; --i) {
            BasePoker* poker = stock[static_cast<size_t>(i)];
            poker->setShowing(false);
            poker->setTouchEnabled(i == 0);
            if (count == 1) poker->setZOrder(MainScene::kMovingZOrder);
            poker->runAction(flyToStock(table, poker, table.stockPlace(i, size)));
        }
        if (BasePoker* top = table.wasteTop()) top->setTouchEnabled(true);
        if (count > 1) {
            table.spreadPokerToDeal();
            return;
        }
        // The fan closes up again so that three cards show.
        const std::vector<BasePoker*> waste = table.getDealVector();
        if (waste.size() > 2) {
            for (size_t i = waste.size() - 2; i < waste.size(); ++i) {
                MainScene::slideWasteCard(waste[i], kStockStepDuration, table._dealSpace);
            }
        }
    }

    static void undoStockStep(MainScene& table, const tRetreatData& step) {
        if (step.pokerIsShow) {
            table.resetPokerToDeal(std::max(step.pokerCycle, 0));
        } else {
            undoDraw(table, step.pokerDelete);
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
    // The step goes with the score, the move count and the snapshot in one transaction.
    ActionTransaction transaction(*this);
    // A step that does not describe this table (a damaged or stale log) would
    // move cards the piles do not hold: it goes, and nothing else changes.
    if (const char* fault = UndoHelpers::stepFault(*this, step)) {
        engine::log("undo step %d dropped: %s", data->getCurStepsIdx(), fault);
        forgetRedo();
        data->reduceCurSteps();
        return;
    }
    addMoveTimes();
    data->setCurScore(step.pokerScore);
    updateScore();
    if (step.pokerPos != BasePoker::kStockSlot) {
        _redoSteps.push_back({RedoStep::Kind::Move, step.pokerId, _model.slotOf(step.pokerId), 0});
        UndoHelpers::undoCardMove(*this, step);
    } else {
        _redoSteps.push_back(step.pokerIsShow
                                 ? RedoStep{RedoStep::Kind::Recycle, -1, -1, 0}
                                 : RedoStep{RedoStep::Kind::Draw, step.pokerId, -1, step.pokerDelete});
        UndoHelpers::undoStockStep(*this, step);
    }
}
