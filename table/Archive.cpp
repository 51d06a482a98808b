// The saved game: writing the piles and the deck order into the store when the
// application goes to the background (and when the table goes away), and
// rebuilding the thirteen piles from the snapshot read at launch.
//
// A snapshot is written as one store transaction, so a process killed in the
// middle keeps the previous snapshot whole. A save while the deal still flies
// writes the deal as it will stand when the flights land: that position is
// fully determined by _pokerVector, so the snapshot is always a complete game.
// The snapshot also keeps the counters and the undo log's length of that
// moment, so that a game that went on afterwards and died comes back whole.
#include <algorithm>
#include <string>
#include <vector>

#include "cards/EmptyPoker.h"
#include "cards/Poker.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"
#include "table/PilePosition.h"
#include "table/TableModel.h"

namespace {

constexpr int kColumnCount = 7;

using pileposition::Pile;
using pileposition::PileCard;
using pileposition::Piles;

}  // namespace

struct ArchiveHelpers {
    static Pile fromList(const std::vector<BasePoker*>& list) {
        Pile pile;
        for (BasePoker* poker : list) pile.push_back({poker->getID(), poker->isShowing()});
        return pile;
    }

    static Pile fromChain(BasePoker* slot) {
        Pile pile;
        for (BasePoker* poker = slot->getNextPoker(); poker; poker = poker->getNextPoker()) {
            pile.push_back({poker->getID(), poker->isShowing()});
        }
        return pile;
    }

    // The waste without the cards of a draw still landing.
    static std::vector<BasePoker*> landedWaste(const MainScene& table) {
        std::vector<BasePoker*> waste = table._dealVector;
        std::erase_if(waste, [&table](BasePoker* poker) { return table.isLandingDraw(poker); });
        return waste;
    }

    // The thirteen piles as they stand on the table now. A draw still landing
    // is saved as not yet made, all its cards back on the stock in the order
    // they were turned from (their cycle-list order); the snapshot's counters
    // leave out the move and the undo step its tap recorded.
    static Piles tablePiles(const MainScene& table) {
        Piles piles;
        std::vector<BasePoker*> landing = table._landingDraw;
        const std::vector<BasePoker*>& cycle = table._extraVector;
        std::stable_sort(landing.begin(), landing.end(), [&cycle](BasePoker* a, BasePoker* b) {
            return std::find(cycle.begin(), cycle.end(), a) < std::find(cycle.begin(), cycle.end(), b);
        });
        for (BasePoker* poker : landing) piles[BasePoker::kStockSlot].push_back({poker->getID(), false});
        for (BasePoker* poker : table._beganVector)
            piles[BasePoker::kStockSlot].push_back({poker->getID(), false});
        piles[BasePoker::kWasteSlot] = fromList(landedWaste(table));
        const Piles standing = table.tableModel().piles;
        std::copy(standing.begin() + BasePoker::kFirstFoundationSlot, standing.end(),
                  piles.begin() + BasePoker::kFirstFoundationSlot);
        return piles;
    }

    // The piles as the running deal will leave them: dealAR gives
    // _pokerVector[0..27] row by row, row r to columns r..6, the first card of
    // each row face up; the rest becomes the stock in _pokerVector order.
    static Piles dealtPiles(const MainScene& table) {
        Piles piles;
        const std::vector<BasePoker*>& cards = table._pokerVector;
        int index = 0;
        for (int row = 0; row < kColumnCount; ++row) {
            for (int column = row; column < kColumnCount; ++column, ++index) {
                piles[BasePoker::kFirstTableauSlot + column].push_back(
                    {cards[index]->getID(), row == column});
            }
        }
        for (; index < static_cast<int>(cards.size()); ++index) {
            piles[BasePoker::kStockSlot].push_back({cards[index]->getID(), false});
        }
        return piles;
    }

    static void writePiles(const Piles& piles) {
        DataManager* data = DataManager::getInstance();
        for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
            const Pile& pile = piles[slot];
            const int count = static_cast<int>(pile.size());
            for (int position = 0; position < count; ++position)
                data->setArchieveData(slot, position, pile[position].id, pile[position].up);
            data->setMaxVectorNumber(slot, count);
            engine::log("row:%d===max:%d", slot, count);
        }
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

    // A face-down, untouchable card of the table, registered in the card lists.
    static Poker* makeCard(MainScene& table, int pokerId) {
        Poker* poker = Poker::create(pokerId);
        if (!poker) return nullptr;
        poker->setFollowDelta(table._showSpace, table._hideSpace);
        poker->addTouchEventListener(
            [&table](engine::Ref* sender, engine::TouchEventType type) { table.onPokerEvt(sender, type); });
        table.addChild(poker);
        table._pokerVector.push_back(poker);
        table._pokerMap[poker->getID()] = poker;
        return poker;
    }

    static void restoreStock(MainScene& table, const Pile& pile) {
        const int count = static_cast<int>(pile.size());
        for (int j = count - 1; j >= 0; --j) {
            Poker* poker = makeCard(table, pile[j].id);
            if (!poker) continue;
            poker->setLocation(table._emptyPosition[BasePoker::kStockSlot] +
                               table._beganSpace * static_cast<float>(count - 1 - j));
            poker->setRowPosition(BasePoker::kStockSlot);
            poker->setZOrder(MainScene::kStockZOrder);
            table._beganVector.insert(table._beganVector.begin(), poker);
        }
        table.enableStockTop();
    }

    // Only the top three waste cards show, fanned; the ones below hide under the first.
    static engine::Vec2 wastePosition(const MainScene& table, int position, int count) {
        const engine::Vec2& slot = table._emptyPosition[BasePoker::kWasteSlot];
        const engine::Vec2 step(table._dealSpace, 0);
        if (count <= 2) return position == count - 1 && count == 2 ? slot : slot - step;
        if (position <= count - 3) return slot - step;
        return position == count - 2 ? slot : slot + step;
    }

    static void restoreWaste(MainScene& table, const Pile& pile) {
        const int count = static_cast<int>(pile.size());
        for (int position = 0; position < count; ++position) {
            Poker* poker = makeCard(table, pile[position].id);
            if (!poker) continue;
            poker->setShowing(true);
            poker->setRowPosition(BasePoker::kWasteSlot);
            poker->setZOrder(MainScene::kPileZOrder);
            poker->setLocation(wastePosition(table, position, count));
            table._dealVector.push_back(poker);
        }
        if (!table._dealVector.empty()) table._dealVector.back()->setTouchEnabled(true);
    }

    static void restoreFoundation(MainScene& table, int slot, const Pile& pile) {
        BasePoker* below = table._emptyVector[slot];
        for (const PileCard& saved : pile) {
            Poker* poker = makeCard(table, saved.id);
            if (!poker) continue;
            poker->setShowing(true);
            poker->setRowPosition(slot);
            poker->setLocation(table._emptyPosition[slot]);
            poker->setZOrder(MainScene::kPileZOrder);
            poker->setTouchEnabled(true);
            MainScene::link(below, poker);
            below = poker;
        }
    }

    static void restoreColumn(MainScene& table, int slot, const Pile& pile) {
        BasePoker* below = table._emptyVector[slot];
        for (const PileCard& saved : pile) {
            Poker* poker = makeCard(table, saved.id);
            if (!poker) continue;
            if (saved.up) poker->setShowing(true);
            poker->setRowPosition(slot);
            poker->setZOrder(MainScene::kPileZOrder);
            poker->setLocation(table.columnPlace(below, slot));
            if (saved.up) poker->setTouchEnabled(true);
            MainScene::link(below, poker);
            below = poker;
        }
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

    // The waste in the cycle order its draws were turned in (saved as the
    // waste's draw mask; a snapshot without one reads as a singly turned
    // waste), then the stock from its top.
    static void rebuildCycleList(MainScene& table) {
        std::vector<int> wasteIds;
        for (BasePoker* poker : table._dealVector) wasteIds.push_back(poker->getID());
        const auto joined =
            static_cast<stockcycle::Mask>(DataManager::getInstance()->getArchieveWasteGroups());
        table._extraVector.clear();
        for (int id : stockcycle::cycleOrderOfWaste(wasteIds, joined)) {
            table._extraVector.push_back(table._pokerMap[id]);
        }
        table._extraVector.insert(table._extraVector.end(), table._beganVector.begin(),
                                  table._beganVector.end());
    }
};

void MainScene::archivePoker() {
    if (!_canArchive) return;
    // A table that never held a full deck (nothing dealt yet) has no game to keep.
    const bool dealing = _isDealing && _pokerVector.size() == static_cast<size_t>(BasePoker::kCardCount);
    if (_isDealing && !dealing) return;
    Piles piles = dealing ? ArchiveHelpers::dealtPiles(*this) : ArchiveHelpers::tablePiles(*this);
    // A card a move has just uncovered is saved as it will stand when its turn-over ends.
    pileposition::turnUpColumnTops(piles);

    // One transaction: either the whole snapshot survives a crash or the previous one does.
    engine::KeyValueStore::Batch batch;
    DataManager* data = DataManager::getInstance();
    ArchiveHelpers::writePiles(piles);
    data->setArchieveSucessBool(true);
    engine::log("存档成功!!!!");
    for (int position = 0; position < BasePoker::kCardCount; ++position) {
        data->setArchieveOrder(position, _pokerOrder[position]);
    }
    data->setArchieveWasteGroups(dealing ? 0
                                         : static_cast<int>(drawMaskOf(ArchiveHelpers::landedWaste(*this))));
    // A draw still landing is saved as not made, so neither are the move and the step its tap recorded.
    const int unlanded = !dealing && isDrawLanding() ? 1 : 0;
    data->setArchieveCounters({data->getCurStepsIdx() - unlanded, data->getCurScore(),
                               data->getCurMoveTimes() - unlanded, data->getCurPlayTime(),
                               data->getCurFlipNumber()});
}

tablemodel::TableModel MainScene::tableModel() const {
    tablemodel::TableModel model;
    model.piles[BasePoker::kStockSlot] = ArchiveHelpers::fromList(_beganVector);
    model.piles[BasePoker::kWasteSlot] = ArchiveHelpers::fromList(_dealVector);
    for (int slot = BasePoker::kFirstFoundationSlot; slot < static_cast<int>(_emptyVector.size()); ++slot)
        model.piles[slot] = ArchiveHelpers::fromChain(_emptyVector[slot]);
    for (BasePoker* poker : _extraVector) model.cycle.push_back(poker->getID());
    for (BasePoker* poker : _pokerVector) model.cardOrder.push_back(poker->getID());
    return model;
}

std::string MainScene::validate() const {
    if (_pokerVector.empty()) return "";
    const tablemodel::TableModel model = tableModel();
    if (std::string fault = tablemodel::validate(model); !fault.empty()) return fault;
    auto linksFault = [](const BasePoker* poker) -> std::string {
        const BasePoker* above = poker->getNextPoker();
        if (above && above->getPrePoker() != poker)
            return "a card above does not lie on card " + std::to_string(poker->getID());
        const BasePoker* below = poker->getPrePoker();
        if (below && below->getNextPoker() != poker)
            return "card " + std::to_string(poker->getID()) + " lies on a card that does not hold it";
        return "";
    };
    for (const BasePoker* slot : _emptyVector) {
        if (std::string fault = linksFault(slot); !fault.empty()) return fault;
    }
    int showing = 0;
    for (BasePoker* poker : _pokerVector) {
        if (std::string fault = linksFault(poker); !fault.empty()) return fault;
        // A draw still landing keeps the stock's slot index until its last card lands.
        if (!isLandingDraw(poker) && model.slotOf(poker->getID()) != poker->getRowPosition())
            return "card " + std::to_string(poker->getID()) + " carries slot " +
                   std::to_string(poker->getRowPosition());
        showing += poker->isShowing() ? 1 : 0;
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
    const Piles saved = ArchiveHelpers::savedPiles();
    ArchiveHelpers::restoreCounters();
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        const Pile& pile = saved[slot];
        if (slot == BasePoker::kStockSlot) {
            ArchiveHelpers::restoreStock(*this, pile);
        } else if (slot == BasePoker::kWasteSlot) {
            ArchiveHelpers::restoreWaste(*this, pile);
        } else if (BasePoker::isFoundationSlot(slot)) {
            ArchiveHelpers::restoreFoundation(*this, slot, pile);
        } else {
            ArchiveHelpers::restoreColumn(*this, slot, pile);
        }
    }
    ArchiveHelpers::rebuildCycleList(*this);
    engine::log("total size %d", static_cast<int>(_pokerVector.size()));
}
