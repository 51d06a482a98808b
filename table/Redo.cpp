// Redo: what undo took back is played again, the last undone first, by the
// touches a player would make (Gestures.h): a card dragged onto the pile it
// had gone to, a tap on the stock, a tap on the spent stock's slot. The
// table's own touch code then records, scores and saves it as it did the
// first time. Nothing here is stored: a relaunch has nothing to redo.
#include <algorithm>

#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "table/Gestures.h"
#include "table/MainScene.h"

struct RedoHelpers {
    enum class Replay {
        Played,   // the action was committed again
        Blocked,  // a mask or a flight took the touch: try again later
        Unfit,    // the table no longer allows it
    };

    static Replay replay(MainScene& table, const MainScene::RedoStep& step) {
        using Kind = MainScene::RedoStep::Kind;
        DataManager* data = DataManager::getInstance();
        const int stepsBefore = data->getCurStepsIdx();
        bool delivered = false;
        switch (step.kind) {
            case Kind::Move:
                delivered = dragOnto(table, step.card, step.slot);
                break;
            case Kind::Draw:
                if (!drawFits(table, step)) return Replay::Unfit;
                delivered = tapOn(table.stockTop());
                break;
            case Kind::Recycle:
                if (!table.isStockSpent()) return Replay::Unfit;
                delivered = tapOn(table._emptyVector[BasePoker::kStockSlot]);
                break;
        }
        if (!delivered) return Replay::Blocked;
        return data->getCurStepsIdx() > stepsBefore ? Replay::Played : Replay::Unfit;
    }

    // The card is taken where a finger would and released with it lying where the pile takes it.
    static bool dragOnto(MainScene& table, int card, int slot) {
        BasePoker* poker = table.view(card);
        if (poker == nullptr || !table._model.isFaceUp(card)) return false;
        const engine::Vec2 from = gestures::grabPoint(poker);
        const engine::Vec2 shift = table.convertToWorldSpace(table.dropPlace(slot)) -
                                   table.convertToWorldSpace(poker->getPosition());
        return gestures::drag(poker, from, from + shift);
    }

    static bool tapOn(BasePoker* target) {
        return target != nullptr && gestures::tap(target, gestures::grabPoint(target));
    }

    // A draw turns the same cards again only from the same stock top, in the same draw mode.
    static bool drawFits(const MainScene& table, const MainScene::RedoStep& step) {
        const tablemodel::Pile& stock = table._model.piles[BasePoker::kStockSlot];
        if (stock.empty() || stock.front().id != step.card) return false;
        const size_t perDraw = DataManager::getInstance()->getFlipMode() == FLIP_ONE_CARD ? 1 : 3;
        return static_cast<int>(std::min(stock.size(), perDraw)) == step.count;
    }
};

void MainScene::redo() {
    if (_redoSteps.empty() || !_isRunning || isCovered() || isDrawLanding()) return;
    _isRedoing = true;
    const RedoHelpers::Replay replay = RedoHelpers::replay(*this, _redoSteps.back());
    _isRedoing = false;
    switch (replay) {
        case RedoHelpers::Replay::Played:
            _redoSteps.pop_back();
            break;
        case RedoHelpers::Replay::Blocked:
            break;
        case RedoHelpers::Replay::Unfit:
            _redoSteps.clear();
            break;
    }
}
