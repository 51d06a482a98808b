// Move rules and drop resolution: where a card (with the run lying on it) may
// go, which destination wins when several could, and the commit of a move.
//
// Legal destinations of a moving card M:
//   empty foundation  - M is an ace with nothing on it
//   foundation top T  - nothing on M, same suit, M one rank above T
//   empty column      - M is a king (the run on it moves along)
//   column top T      - opposite colour, M one rank below T (the run moves along)
// The rules and the order they are tried in live in TableModel; among top
// cards the card order is the only tie-break. Each named check commits by
// one rule: the model moves at once, the views follow.
//
// None of this animates but the turn-over of an uncovered card: the
// destination point is left in M's _startPostion and the touch handling
// flies the card there.
#include <array>
#include <span>

#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "model/TableModel.h"
#include "table/MainScene.h"

namespace {

using tablemodel::Rule;

constexpr float kTurnStepTime = 0.12f;  // each half of the squeeze that turns a card up
constexpr float kTurnSqueezeX = 0.8f;
constexpr float kTurnNudgeX = 2;
constexpr float kFanRespreadTime = 0.15f;

// Edges that only touch count as overlapping. Only M's own box counts, not the run on it.
bool boxesMeet(const BasePoker* a, const BasePoker* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

}  // namespace

struct RulesHelpers {
    // The steps of a committed move of `moving` to slot `toSlot`, landing at `landing`.
    static void commit(MainScene* table, BasePoker* moving, int toSlot, const engine::Vec2& landing) {
        // The step, score, move count, record and snapshot of one move commit together.
        MainScene::ActionTransaction transaction(*table);
        table->forgetRedo();
        DataManager* data = DataManager::getInstance();
        const int scoreBefore = data->getCurScore();
        moving->setStartPostion(landing);
        const int fromSlot = table->slotOf(moving);
        // Undo puts a waste card back exactly where it left the cycle list.
        const int cycleIndex = fromSlot == BasePoker::kWasteSlot ? table->findExtraVectorPoker(moving) : -1;
        table->_model.move(moving->getID(), toSlot);
        // The views still lie as before the move: the card below turns, the waste closes up.
        const bool turned = table->checkFlip(moving);
        table->checkDeal(moving);
        data->addCurSteps(moving->getID(), fromSlot, scoreBefore, turned, table->_extraIndex, cycleIndex);
        table->score(fromSlot, toSlot);
        table->showPile(fromSlot);
        table->showPile(toSlot);
        table->addMoveTimes();
    }

    // Where the card lands: on an empty slot, on a foundation card, or one
    // face-up step below a column top.
    static engine::Vec2 landingOf(const MainScene* table, const tablemodel::Destination& place) {
        if (place.onto < 0) return table->_emptyVector[place.slot]->getPosition();
        const engine::Vec2& top = table->view(place.onto)->getPosition();
        if (BasePoker::isFoundationSlot(place.slot)) return top;
        return top + engine::Vec2(0, table->_showSpace);
    }

    // Commits the move to the first destination the rules find, tried in this order.
    static bool commitFirst(MainScene* table, BasePoker* moving, std::span<const Rule> rules,
                            const tablemodel::Overlaps& overlaps) {
        for (Rule rule : rules) {
            const auto place = tablemodel::destinationByRule(table->_model, moving->getID(), rule, overlaps);
            if (!place) continue;
            commit(table, moving, place->slot, landingOf(table, *place));
            return true;
        }
        return false;
    }

    // A drop's test: M's own box meets the empty slot's or the top card's.
    static tablemodel::Overlaps overlapsOf(MainScene* table, const BasePoker* moving) {
        return [table, moving](const tablemodel::Destination& place) {
            const BasePoker* target =
                place.onto < 0 ? table->_emptyVector[place.slot] : table->view(place.onto);
            return boxesMeet(moving, target);
        };
    }

    // The squeeze that turns an uncovered card up: narrow and nudge, show the
    // face, widen back, then let it be touched.
    static void runTurnUp(BasePoker* poker) {
        auto* squeeze = engine::Spawn::create(engine::ScaleTo::create(kTurnStepTime, kTurnSqueezeX, 1.0f),
                                              engine::MoveBy::create(kTurnStepTime, {kTurnNudgeX, 0}));
        auto* widen = engine::Spawn::create(engine::ScaleTo::create(kTurnStepTime, 1.0f, 1.0f),
                                            engine::MoveBy::create(kTurnStepTime, {-kTurnNudgeX, 0}));
        auto* turn = engine::Sequence::create(
            squeeze, engine::CallFunc::create([poker] { poker->setShowing(true); }), widen,
            engine::CallFunc::create([poker] { poker->setTouchEnabled(true); }));
        turn->setTag(MainScene::kCardAnimationTag);
        poker->runAction(turn);
    }
};

engine::Vec2 MainScene::dropPlace(int slot) const {
    return RulesHelpers::landingOf(this, {slot, _model.topOf(slot)});
}

bool MainScene::checkClick(BasePoker* poker) {
    if (!RulesHelpers::commitFirst(this, poker, tablemodel::kTapOrder, {})) return false;
    poker->setMoving(true);
    poker->setZOrder(kMovingZOrder);  // the run on it follows, bottom first
    return true;
}

bool MainScene::checkAAndOrderClick(BasePoker* poker) {
    return RulesHelpers::commitFirst(this, poker, std::array{Rule::AceToEmptyFoundation}, {});
}

bool MainScene::checkPokerAndOrderClick(BasePoker* poker) {
    return RulesHelpers::commitFirst(this, poker, std::array{Rule::OntoFoundationCard}, {});
}

bool MainScene::checkKAndOrderClick(BasePoker* poker) {
    return RulesHelpers::commitFirst(this, poker, std::array{Rule::KingToEmptyColumn}, {});
}

bool MainScene::checkPokerAndDealClick(BasePoker* poker) {
    return RulesHelpers::commitFirst(this, poker, std::array{Rule::OntoColumnCard}, {});
}

bool MainScene::checkMoveCollide(BasePoker* poker) {
    // Only a card the drag has marked is dropped anywhere.
    if (!poker->isMoving()) return false;
    return RulesHelpers::commitFirst(this, poker, tablemodel::kDropOrder,
                                     RulesHelpers::overlapsOf(this, poker));
}

bool MainScene::checkAAndOrder(BasePoker* poker) {
    return RulesHelpers::commitFirst(this, poker, std::array{Rule::AceToEmptyFoundation},
                                     RulesHelpers::overlapsOf(this, poker));
}

bool MainScene::checkKAndOrder(BasePoker* poker) {
    return RulesHelpers::commitFirst(this, poker, std::array{Rule::KingToEmptyColumn},
                                     RulesHelpers::overlapsOf(this, poker));
}

bool MainScene::checkPokerAndAll(BasePoker* poker) {
    return RulesHelpers::commitFirst(this, poker, std::array{Rule::OntoTopCard},
                                     RulesHelpers::overlapsOf(this, poker));
}

bool MainScene::checkFlip(BasePoker* poker) {
    BasePoker* below = poker->getPrePoker();
    // A waste card has nothing below it.
    if (!below) return false;
    bool turned = false;
    if (BasePoker::isTableauSlot(below->getRowPosition()) && !below->isShowing() && !below->isEmptyPoker()) {
        if (below->getNumberOfRunningActionsByTag(kCardAnimationTag) == 0) {
            RulesHelpers::runTurnUp(below);
        } else {
            // Something else already animates it: turn it at once, or the +5
            // below would pay for a card that stays face down and untouchable.
            below->setShowing(true);
            below->setTouchEnabled(true);
        }
        score(true);
        turned = true;
    }
    below->setNextPoker(nullptr);  // the card below becomes the top of its pile
    return turned;
}

void MainScene::checkDeal(BasePoker* poker) {
    if (poker->getRowPosition() != BasePoker::kWasteSlot) return;
    // The model has taken the played card (the waste's top, the only one that
    // takes touches) off the waste and the cycle list.
    const std::vector<BasePoker*> waste = getDealVector();
    if (waste.empty()) return;
    waste.back()->setTouchEnabled(true);
    // Three cards show again: the two top ones slide one fan step right.
    if (waste.size() > 2) {
        for (size_t i = waste.size() - 2; i < waste.size(); ++i) {
            slideWasteCard(waste[i], kFanRespreadTime, _dealSpace);
        }
    }
}
