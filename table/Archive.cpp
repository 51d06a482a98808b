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
#include <set>
#include <string>
#include <vector>

#include "cards/EmptyPoker.h"
#include "cards/Poker.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"

namespace {

constexpr int kColumnCount = 7;

// One card of a pile as it goes into the snapshot.
struct SavedCard {
    int pokerId = -1;
    bool isShow = false;
};
using SavedPile = std::vector<SavedCard>;

}  // namespace

struct ArchiveHelpers {
    static SavedPile fromList(const std::vector<BasePoker*>& list) {
        SavedPile pile;
        for (BasePoker* poker : list) pile.push_back({poker->getID(), poker->isShowing()});
        return pile;
    }

    static SavedPile fromChain(BasePoker* slot) {
        SavedPile pile;
        for (BasePoker* poker = slot->getNextPoker(); poker; poker = poker->getNextPoker()) {
            pile.push_back({poker->getID(), poker->isShowing()});
        }
        return pile;
    }

    // A draw whose cards are still flying to the waste (they carry the stock's slot index until they land).
    static bool drawInFlight(const MainScene& table) {
        return std::any_of(table._dealVector.begin(), table._dealVector.end(), [](const BasePoker* poker) {
            return poker->getRowPosition() == BasePoker::kStockSlot;
        });
    }

    // The thirteen piles as they stand on the table now. Cards of a draw still
    // landing (they carry the stock's slot index until then) are saved as not
    // yet drawn: the draw's undo step is recorded only when they land.
    static std::vector<SavedPile> tablePiles(const MainScene& table) {
        std::vector<SavedPile> piles(BasePoker::kSlotCount);
        std::vector<BasePoker*> landing, waste;
        for (BasePoker* poker : table._dealVector) {
            (poker->getRowPosition() == BasePoker::kStockSlot ? landing : waste).push_back(poker);
        }
        // Back on the stock in the order they were turned from: their cycle-list order.
        const std::vector<BasePoker*>& cycle = table._extraVector;
        std::stable_sort(landing.begin(), landing.end(), [&cycle](BasePoker* a, BasePoker* b) {
            return std::find(cycle.begin(), cycle.end(), a) < std::find(cycle.begin(), cycle.end(), b);
        });
        for (BasePoker* poker : landing) piles[BasePoker::kStockSlot].push_back({poker->getID(), false});
        for (BasePoker* poker : table._beganVector)
            piles[BasePoker::kStockSlot].push_back({poker->getID(), false});
        piles[BasePoker::kWasteSlot] = fromList(waste);
        for (int slot = BasePoker::kFirstFoundationSlot; slot < BasePoker::kSlotCount; ++slot) {
            if (slot < static_cast<int>(table._emptyVector.size()))
                piles[slot] = fromChain(table._emptyVector[slot]);
        }
        return piles;
    }

    // The piles as the running deal will leave them: dealAR gives
    // _pokerVector[0..27] row by row, row r to columns r..6, the first card of
    // each row face up; the rest becomes the stock in _pokerVector order.
    static std::vector<SavedPile> dealtPiles(const MainScene& table) {
        std::vector<SavedPile> piles(BasePoker::kSlotCount);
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

    static void writePiles(const std::vector<SavedPile>& piles) {
        DataManager* data = DataManager::getInstance();
        for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
            const SavedPile& pile = piles[slot];
            const int count = static_cast<int>(pile.size());
            for (int position = 0; position < count; ++position)
                data->setArchieveData(slot, position, pile[position].pokerId, pile[position].isShow);
            data->setMaxVectorNumber(slot, count);
            engine::log("row:%d===max:%d", slot, count);
        }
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

    static void restoreStock(MainScene& table, const std::vector<tArchieveData*>& records) {
        const int count = static_cast<int>(records.size());
        for (int j = count - 1; j >= 0; --j) {
            Poker* poker = makeCard(table, records[j]->pokerId);
            if (!poker) continue;
            poker->setLocation(table._emptyPosition[BasePoker::kStockSlot] +
                               table._beganSpace * static_cast<float>(count - 1 - j));
            poker->setRowPosition(BasePoker::kStockSlot);
            poker->setZOrder(MainScene::kStockZOrder);
            table._beganVector.insert(table._beganVector.begin(), poker);
        }
        if (!table._beganVector.empty()) table._beganVector.front()->setTouchEnabled(true);
    }

    // Only the top three waste cards show, fanned; the ones below hide under the first.
    static engine::Vec2 wastePosition(const MainScene& table, int position, int count) {
        const engine::Vec2& slot = table._emptyPosition[BasePoker::kWasteSlot];
        const engine::Vec2 step(table._dealSpace, 0);
        if (count <= 2) return position == count - 1 && count == 2 ? slot : slot - step;
        if (position <= count - 3) return slot - step;
        return position == count - 2 ? slot : slot + step;
    }

    static void restoreWaste(MainScene& table, const std::vector<tArchieveData*>& records) {
        const int count = static_cast<int>(records.size());
        for (int position = 0; position < count; ++position) {
            Poker* poker = makeCard(table, records[position]->pokerId);
            if (!poker) continue;
            poker->setShowing(true);
            poker->setRowPosition(BasePoker::kWasteSlot);
            poker->setZOrder(MainScene::kPileZOrder);
            poker->setLocation(wastePosition(table, position, count));
            table._dealVector.push_back(poker);
        }
        if (!table._dealVector.empty()) table._dealVector.back()->setTouchEnabled(true);
    }

    static void link(BasePoker* below, BasePoker* poker) {
        below->setNextPoker(poker);
        poker->setPrePoker(below);
    }

    static void restoreFoundation(MainScene& table, int slot, const std::vector<tArchieveData*>& records) {
        BasePoker* below = table._emptyVector[slot];
        for (const tArchieveData* record : records) {
            Poker* poker = makeCard(table, record->pokerId);
            if (!poker) continue;
            poker->setShowing(true);
            poker->setRowPosition(slot);
            poker->setLocation(table._emptyPosition[slot]);
            poker->setZOrder(MainScene::kPileZOrder);
            poker->setTouchEnabled(true);
            link(below, poker);
            below = poker;
        }
    }

    static void restoreColumn(MainScene& table, int slot, const std::vector<tArchieveData*>& records) {
        BasePoker* below = table._emptyVector[slot];
        for (const tArchieveData* record : records) {
            Poker* poker = makeCard(table, record->pokerId);
            if (!poker) continue;
            if (record->isShow) poker->setShowing(true);
            poker->setRowPosition(slot);
            poker->setZOrder(MainScene::kPileZOrder);
            engine::Vec2 position = table._emptyPosition[slot];
            if (!below->isEmptyPoker()) {
                position = below->getPosition() +
                           engine::Vec2(0, below->isShowing() ? table._showSpace : table._hideSpace);
            }
            poker->setLocation(position);
            if (record->isShow) poker->setTouchEnabled(true);
            link(below, poker);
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

    // Waste bottom to top, then the stock top to bottom: the order in which a
    // singly turned deck would cycle.
    static void rebuildCycleList(MainScene& table) {
        table._extraVector.clear();
        table._extraVector.insert(table._extraVector.end(), table._dealVector.begin(),
                                  table._dealVector.end());
        table._extraVector.insert(table._extraVector.end(), table._beganVector.begin(),
                                  table._beganVector.end());
    }
};

void MainScene::archivePoker() {
    if (!_canArchive) return;
    // A table that never held a full deck (nothing dealt yet) has no game to keep.
    const bool dealing = _isDealing && _pokerVector.size() == static_cast<size_t>(BasePoker::kCardCount);
    if (_isDealing && !dealing) return;
    const std::vector<SavedPile> piles =
        dealing ? ArchiveHelpers::dealtPiles(*this) : ArchiveHelpers::tablePiles(*this);

    // One transaction: either the whole snapshot survives a crash or the previous one does.
    engine::KeyValueStore::Batch batch;
    DataManager* data = DataManager::getInstance();
    ArchiveHelpers::writePiles(piles);
    data->setArchieveSucessBool(true);
    engine::log("存档成功!!!!");
    for (int position = 0; position < BasePoker::kCardCount; ++position) {
        data->setArchieveOrder(position, _pokerOrder[position]);
    }
    // A draw still landing is saved as not made, so neither is the move its tap counted.
    const int moves = data->getCurMoveTimes() - (!dealing && ArchiveHelpers::drawInFlight(*this) ? 1 : 0);
    data->setArchieveCounters({data->getCurStepsIdx(), data->getCurScore(), moves, data->getCurPlayTime(),
                               data->getCurFlipNumber()});
}

bool MainScene::isArchiveComplete() const {
    const JsonManager::PokerData& saved = JsonManager::getInstance()->getPokerData();
    std::set<int> ids;
    int count = 0;
    for (const auto& [slot, records] : saved) {
        if (slot < 0 || slot >= BasePoker::kSlotCount) continue;
        for (const tArchieveData* record : records) {
            ++count;
            if (record && record->pokerId >= 0 && record->pokerId < BasePoker::kCardCount)
                ids.insert(record->pokerId);
        }
    }
    // An empty snapshot is whole too: it restores an empty table.
    if (count == 0) return true;
    return count == BasePoker::kCardCount && static_cast<int>(ids.size()) == BasePoker::kCardCount;
}

void MainScene::createPokerWithArchieve() {
    // A copy: the loader's records stay untouched for anyone reading them later.
    const JsonManager::PokerData saved = JsonManager::getInstance()->getPokerData();
    auto recordsOf = [&saved](int slot) {
        const auto found = saved.find(slot);
        return found == saved.end() ? std::vector<tArchieveData*>() : found->second;
    };
    if (static_cast<int>(_emptyVector.size()) < BasePoker::kSlotCount) return;
    ArchiveHelpers::restoreCounters();
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        const std::vector<tArchieveData*> records = recordsOf(slot);
        if (slot == BasePoker::kStockSlot) {
            ArchiveHelpers::restoreStock(*this, records);
        } else if (slot == BasePoker::kWasteSlot) {
            ArchiveHelpers::restoreWaste(*this, records);
        } else if (BasePoker::isFoundationSlot(slot)) {
            ArchiveHelpers::restoreFoundation(*this, slot, records);
        } else {
            ArchiveHelpers::restoreColumn(*this, slot, records);
        }
    }
    ArchiveHelpers::rebuildCycleList(*this);
    engine::log("total size %d", static_cast<int>(_pokerVector.size()));
}
