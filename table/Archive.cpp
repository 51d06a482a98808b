// The saved game: writing the piles and the deck order into the store, in
// the transaction of every player action (so the saved game is always the
// table after the last finished action), when the application goes to the
// background and when the table goes away; and rebuilding the thirteen piles
// from the snapshot read at launch. The snapshot stays valid until a newer
// one, a new deal or a win replaces it: a restored game killed before its
// next action comes back again.
//
// A snapshot is written as one store transaction, so a process killed in the
// middle keeps the previous snapshot whole. The model holds the dealt
// position from the deal's start, so a save while the deal still flies
// writes the deal as it will land: the snapshot is always a complete game.
// The snapshot also keeps the counters and the undo log's length of that
// moment (a draw still landing is saved as not made), so the restored game's
// counters and undo steps are the snapshot's own.
#include <algorithm>
#include <string>
#include <vector>

#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "model/PilePosition.h"
#include "model/TableModel.h"
#include "table/MainScene.h"
#include "ui/UINotice.h"

namespace {

using pileposition::Pile;
using pileposition::PileCard;
using pileposition::Piles;

}  // namespace

struct ArchiveHelpers {
    // The content table's line telling why progress cannot be kept; 0 when it is.
    static int saveProblemTextId(DataManager::SaveProblem problem) {
        switch (problem) {
            case DataManager::SaveProblem::None:
                return 0;
            case DataManager::SaveProblem::DiskFull:
                return 1701;
            case DataManager::SaveProblem::ReadOnly:
                return 1702;
            case DataManager::SaveProblem::NotOurs:
                return 1703;
            case DataManager::SaveProblem::FolderLost:
                return 1704;
        }
        return 0;
    }

    // The position to keep: the table's, with a draw still landing taken
    // back, all its cards on the stock again; the snapshot's counters leave
    // out the move and the undo step its tap recorded.
    static tablemodel::TableModel positionToSave(const MainScene& table) {
        tablemodel::TableModel position = table._model;
        if (table.isDrawLanding()) position.undoDraw(static_cast<int>(table._landingDraw.size()));
        return position;
    }

    static void writePiles(const Piles& piles, bool logged) {
        DataManager* data = DataManager::getInstance();
        for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
            const Pile& pile = piles[slot];
            const int count = static_cast<int>(pile.size());
            for (int position = 0; position < count; ++position)
                data->setArchieveData(slot, position, pile[position].id, pile[position].up);
            data->setMaxVectorNumber(slot, count);
            if (logged) engine::log("row:%d===max:%d", slot, count);
        }
    }

    // Nothing to keep from a won game (until the next deal) or from a table
    // that never held a full deck (nothing dealt yet).
    static bool hasGameToSave(const MainScene& table) {
        if (!table._canArchive) return false;
        return !table._isDealing ||
               table._model.cardOrder.size() == static_cast<size_t>(BasePoker::kCardCount);
    }

    // The piles, the validity flag, the deck order, the waste's draws and the
    // counters, as one transaction: a crash keeps either all of it or the
    // previous snapshot. Only values that changed reach the file.
    static void writeSnapshot(const MainScene& table, bool logged) {
        // Column tops are face up in the model from the move that uncovers them,
        // so a turn-over still running is saved as it will stand when it ends.
        const tablemodel::TableModel position = positionToSave(table);
        engine::KeyValueStore::Batch batch;
        DataManager* data = DataManager::getInstance();
        writePiles(position.piles, logged);
        data->setArchieveSucessBool(true);
        for (int index = 0; index < BasePoker::kCardCount; ++index)
            data->setArchieveOrder(index, table._pokerOrder[index]);
        data->setArchieveWasteGroups(static_cast<int>(position.wasteDrawMask()));
        // A draw still landing is saved as not made, so neither are the move and
        // the step its tap recorded; its landing saves the table again.
        const int unlanded = table.isDrawLanding() ? 1 : 0;
        data->setArchieveCounters({data->getCurStepsIdx() - unlanded, data->getCurScore(),
                                   data->getCurMoveTimes() - unlanded, data->getCurPlayTime(),
                                   data->getCurFlipNumber()});
    }

    // The snapshot read at launch, with its column tops turned up: a save
    // made during a turn-over may hold the uncovered card face down.
    static Piles savedPiles() {
        const JsonManager::PokerData& saved = JsonManager::getInstance()->getPokerData();
        Piles piles;
        for (const auto& [slot, records] : saved) {
            if (slot < 0 || slot >= BasePoker::kSlotCount) continue;
            for (const tArchieveData* record : records) {
                if (record) piles[slot].push_back({record->pokerId, record->isShow});
            }
        }
        pileposition::turnUpColumnTops(piles);
        return piles;
    }

    // The card views of the saved piles, made stock bottom first, then the
    // waste, the foundations and the columns from the slot upwards: that is
    // the restored game's card order. A card whose view cannot be made is left out.
    static std::vector<int> makeCardViews(MainScene& table, Piles& piles) {
        std::vector<int> cardOrder;
        for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
            Pile& pile = piles[slot];
            std::vector<PileCard> madeOrder(pile.begin(), pile.end());
            if (slot == BasePoker::kStockSlot) std::reverse(madeOrder.begin(), madeOrder.end());
            for (const PileCard& card : madeOrder) {
                if (table.addCardView(card.id)) cardOrder.push_back(card.id);
            }
            std::erase_if(pile, [&table](const PileCard& card) { return !table.view(card.id); });
        }
        return cardOrder;
    }

    // A foundation's cards lie on its slot; a column's a step apart, by the face of the card below.
    static void placeChainedPile(MainScene& table, int slot) {
        const BasePoker* below = table._emptyVector[slot];
        for (const PileCard& card : table._model.piles[slot]) {
            BasePoker* poker = table.view(card.id);
            if (card.up) poker->setShowing(true);
            poker->setZOrder(MainScene::kPileZOrder);
            poker->setLocation(BasePoker::isFoundationSlot(slot) ? table._emptyPosition[slot]
                                                                 : table.columnPlace(below, slot));
            if (card.up) poker->setTouchEnabled(true);
            below = poker;
        }
        table.showPile(slot);
    }

    // The game may have gone on after the snapshot (back in the foreground)
    // before the process died: its counters and undo steps are those of the
    // snapshot, not the later ones, or undo would take back moves the restored
    // position never saw.
    static void restoreCounters() {
        DataManager* data = DataManager::getInstance();
        const tArchieveCounters saved = data->getArchieveCounters();
        if (saved.steps == tArchieveCounters::kNoSteps) return;
        data->setCurScore(saved.score);
        data->setCurMoveTimes(saved.moves);
        data->setCurPlayTime(saved.playTime);
        data->setCurFlipNumber(saved.flipNumber);
        const int steps =
            saved.steps == tArchieveCounters::kStepsCut ? 0 : std::min(saved.steps, data->getCurStepsIdx());
        data->setCurStepsIdx(steps);
    }
};

void MainScene::archivePoker() {
    if (!ArchiveHelpers::hasGameToSave(*this)) return;
    ArchiveHelpers::writeSnapshot(*this, true);
    engine::log("存档成功!!!!");
}

void MainScene::saveGameInProgress() {
    if (ArchiveHelpers::hasGameToSave(*this)) ArchiveHelpers::writeSnapshot(*this, false);
}

void MainScene::updateSaveNotice() {
    if (!_saveNotice) return;
    const int textId = ArchiveHelpers::saveProblemTextId(DataManager::getInstance()->getSaveProblem());
    _saveNotice->showText(textId ? JsonManager::getInstance()->getStringWithID(textId) : "");
}

std::string MainScene::validate() const {
    if (_model.cardOrder.empty()) return "";
    if (std::string fault = tablemodel::validate(_model); !fault.empty()) return fault;
    if (static_cast<int>(_emptyVector.size()) < BasePoker::kSlotCount) return "the table has no piles";
    int showing = 0;
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        const bool chained = slot >= BasePoker::kFirstFoundationSlot;
        const BasePoker* below = _emptyVector[slot];
        for (const tablemodel::PileCard& card : _model.piles[slot]) {
            const BasePoker* poker = view(card.id);
            const std::string name = "card " + std::to_string(card.id);
            if (!poker) return name + " has no view";
            if (chained ? poker->getPrePoker() != below || below->getNextPoker() != poker
                        : poker->getPrePoker() || poker->getNextPoker())
                return name + " is not linked where it lies";
            // A draw still landing keeps the stock's slot index until its last card lands.
            if (!isLandingDraw(poker) && poker->getRowPosition() != slot)
                return name + " carries slot " + std::to_string(poker->getRowPosition());
            // A card turning up shows its back until the middle of its turn-over.
            if (poker->isShowing() != card.up && !poker->getActionByTag(kCardAnimationTag))
                return name + " shows the wrong face";
            showing += poker->isShowing() ? 1 : 0;
            below = poker;
        }
        if (chained && below->getNextPoker()) return "a card lies on the top of slot " + std::to_string(slot);
    }
    if (showing != DataManager::getInstance()->getShowingNumber())
        return std::to_string(showing) + " cards show their face, the count says " +
               std::to_string(DataManager::getInstance()->getShowingNumber());
    return "";
}

bool MainScene::isArchiveComplete() const {
    return pileposition::isLegalPosition(ArchiveHelpers::savedPiles());
}

void MainScene::createPokerWithArchieve() {
    if (static_cast<int>(_emptyVector.size()) < BasePoker::kSlotCount) return;
    Piles saved = ArchiveHelpers::savedPiles();
    ArchiveHelpers::restoreCounters();
    const std::vector<int> cardOrder = ArchiveHelpers::makeCardViews(*this, saved);
    // The waste in the cycle order its draws were turned in (saved as its
    // draw mask; a snapshot without one reads as a singly turned waste).
    const auto joined = static_cast<stockcycle::Mask>(DataManager::getInstance()->getArchieveWasteGroups());
    _model = tablemodel::TableModel::restored(saved, joined, cardOrder);
    layOutStock();
    layOutWaste();
    for (int slot = BasePoker::kFirstFoundationSlot; slot < BasePoker::kSlotCount; ++slot)
        ArchiveHelpers::placeChainedPile(*this, slot);
    engine::log("total size %d", static_cast<int>(_model.cardOrder.size()));
    prepareLaterPictures();
}
