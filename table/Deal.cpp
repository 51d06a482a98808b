// Starting a game: the shuffle, the slots, the 52 card views in the stock,
// the chained deal into the seven columns, clearing the table, debug dumps.
//
// Order conventions the stock, undo and restore rely on: the card of deal
// position p is created at the stock slot + p * _beganSpace; the card order
// is the reverse creation order (element i = position 51 - i); elements
// 0..27 are dealt to the tableau, 28..51 stay in the stock in that order
// (element 0 on top) and are the cycle list. The model holds the dealt
// position from the start; the views fly there one card at a time.
#include <string>

#include "audio/MusicManager.h"
#include "cards/EmptyPoker.h"
#include "cards/Poker.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Layout.h"
#include "model/DeckShuffle.h"
#include "table/MainScene.h"

namespace {

constexpr int kColumnCount = 7;
constexpr int kLastRow = kColumnCount - 1;
// Dealing flies a card at 16000 points a second and waits 0.05 s before the next.
constexpr float kDealSpeed = 16000;
constexpr float kDealPause = 0.05f;

void logPile(const char* title, const std::vector<BasePoker*>& pile) {
    engine::log("%s", title);
    for (BasePoker* poker : pile) poker->printfPokerNumber();
}

}  // namespace

void MainScene::newGame() {
    // The game left, the fresh counters and the new deal's snapshot in one transaction.
    ActionTransaction transaction(*this);
    resetForDeal();
    // Only a new game shuffles: it permutes the previous game's order.
    shuffleAR(_pokerOrder, BasePoker::kCardCount);
    startDeal();
}

void MainScene::againGame() {
    ActionTransaction transaction(*this);
    resetForDeal();
    startDeal();
}

void MainScene::resetForDeal() {
    _isPromptOpen = true;
    _canArchive = true;
    removeAllPoker();
    clearAllVectorData();
    forgetRedo();
    DataManager* data = DataManager::getInstance();
    {
        // The game left behind and the fresh counters change together.
        engine::KeyValueStore::Batch batch;
        data->countGameLeft();
        forgetGameInProgress();
        data->setCurMoveTimes(0);
        data->setCurScore(0);
        data->setCurPlayTime(0);
    }
    updateScore();
    updateTime();
    updateMove();
    // The clock starts again at the first touch on a card.
    _isTiming = false;
}

void MainScene::link(BasePoker* below, BasePoker* poker) {
    below->setNextPoker(poker);
    poker->setPrePoker(below);
}

engine::Vec2 MainScene::columnPlace(const BasePoker* below, int slot) const {
    if (!below || below->isEmptyPoker()) return _emptyPosition[slot];
    return below->getPosition() + engine::Vec2(0, below->isShowing() ? _showSpace : _hideSpace);
}

void MainScene::forgetGameInProgress() {
    DataManager* data = DataManager::getInstance();
    data->setCurStepsIdx(0);
    data->setArchieveSucessBool(false);
    data->setCurFlipNumber(0);
}

void MainScene::startDeal() {
    createPoker();
    _isDealing = true;
    MusicManager::getInstance()->playFaPai();
    dealAR(0, 0, 0);
    updateScore();
    updateTime();
    updateMove();
    startGameTicks();
}

void MainScene::shuffleAR(int* values, int count) {
    deckshuffle::shuffle(values, count, engine::Clock::seconds());
}

void MainScene::createEmptyPoker() {
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) {
        EmptyPoker* emptyPoker = EmptyPoker::create(slot);
        if (!emptyPoker) continue;
        emptyPoker->setPosition(_emptyPosition[slot]);
        addChild(emptyPoker);
        _emptyVector.push_back(emptyPoker);
        if (slot == BasePoker::kStockSlot) {
            emptyPoker->setTouchEnabled(true);
            emptyPoker->addTouchEventListener(
                [this](engine::Ref* sender, engine::TouchEventType type) { onPokerEmptyEvt(sender, type); });
        }
    }
}

BasePoker* MainScene::addCardView(int pokerId) {
    Poker* poker = Poker::create(pokerId);
    if (!poker) return nullptr;
    poker->setFollowDelta(_showSpace, _hideSpace);
    poker->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { onPokerEvt(sender, type); });
    addChild(poker);
    _pokerMap[poker->getID()] = poker;
    return poker;
}

BasePoker* MainScene::view(int id) const {
    const auto found = _pokerMap.find(id);
    return found == _pokerMap.end() ? nullptr : found->second;
}

std::vector<BasePoker*> MainScene::views(const std::vector<int>& ids) const {
    std::vector<BasePoker*> cards;
    cards.reserve(ids.size());
    for (int id : ids) cards.push_back(view(id));
    return cards;
}

void MainScene::showPile(int slot) {
    if (slot < BasePoker::kFirstFoundationSlot || slot >= static_cast<int>(_emptyVector.size())) return;
    BasePoker* below = _emptyVector[slot];
    for (const tablemodel::PileCard& card : _model.piles[slot]) {
        BasePoker* poker = view(card.id);
        link(below, poker);
        poker->setRowPosition(slot);
        below = poker;
    }
    below->setNextPoker(nullptr);
}

void MainScene::createPoker() {
    clearAllVectorData();
    std::vector<int> cardOrder;
    for (int position = 0; position < BasePoker::kCardCount; ++position) {
        BasePoker* poker = addCardView(_pokerOrder[position]);
        if (!poker) continue;
        poker->setLocation(_emptyPosition[BasePoker::kStockSlot] +
                           _beganSpace * static_cast<float>(position));
        poker->setRowPosition(BasePoker::kStockSlot);
        poker->setZOrder(kStockZOrder);
        cardOrder.insert(cardOrder.begin(), poker->getID());
    }
    _model = tablemodel::TableModel::dealt(cardOrder);
}

void MainScene::dealAR(int row, int column, int index) {
    // Nothing on the table may be touched while the deal runs.
    _touchMask->setTouchEnabled(true);
    if (column > kLastRow) {
        ++row;
        if (row > kLastRow) {
            finishDeal(index);
            return;
        }
        column = row;
    }
    const std::vector<int>& cards = _model.cardOrder;
    if (index < 0 || index >= static_cast<int>(cards.size())) return;
    BasePoker* poker = view(cards[index]);
    const int slot = column + BasePoker::kFirstTableauSlot;
    poker->setRowPosition(slot);
    // The first card of each row lands on the column of the same number, face up.
    if (row == column) {
        poker->setShowing(true);
        poker->setTouchEnabled(true);
    }
    poker->setZOrder(kPileZOrder);

    const engine::Vec2 target = _emptyPosition[slot] + engine::Vec2(0, row * _hideSpace);
    const float duration = poker->getPosition().distance(target) / kDealSpeed;
    auto* flight = engine::Sequence::create(
        engine::MoveTo::create(duration, target), engine::DelayTime::create(kDealPause),
        engine::CallFunc::create([this, row, column, index] { dealAR(row, column + 1, index + 1); }));
    flight->setTag(kDealActionTag);
    poker->runAction(flight);

    // Linked at once, before it lands: the card below is the one dealt to
    // the same column one row earlier, or the column's slot.
    link(row > 0 ? view(cards[row + index - kColumnCount]) : _emptyVector[slot], poker);
}

void MainScene::finishDeal(int) {
    MusicManager::getInstance()->stopFanPaiMusic();
    _touchMask->setTouchEnabled(false);
    // The undealt cards have been the model's stock since the deal began.
    if (BasePoker* top = stockTop()) top->setTouchEnabled(true);
    _isDealing = false;
    prepareLaterPictures();
}

void MainScene::clearAllVectorData() {
    _model = {};
    _pokerMap.clear();
    _typeOrderMap.clear();
    _landingDraw.clear();
    _landingFlights = 0;
    DataManager::getInstance()->setShowingNumber(0);
}

void MainScene::removeAllPoker() {
    for (BasePoker* poker : getPokerVector()) {
        poker->removeAllChildrenWithCleanup(true);
        removeChild(poker, true);
    }
    for (BasePoker* emptyPoker : _emptyVector) {
        emptyPoker->setNextPoker(nullptr);
        emptyPoker->setTouchEnabled(false);
    }
    // The views are gone, and with them the position they showed.
    _model = {};
    _pokerMap.clear();
    _flipMask->setTouchEnabled(false);
    // Removing the cards stops their flights, so a running deal ends here too.
    _isDealing = false;
}

void MainScene::printPocker() {
    std::string line;
    for (int i = 0; i < BasePoker::kCardCount; ++i) {
        if (i > 0) line += ", ";
        line += std::to_string(_pokerOrder[i]);
    }
    engine::log("%s", line.c_str());
}

void MainScene::printArchieve() {
    logPile("_beganVector顺序", getBeganVector());
    logPile("_dealVector顺序", getDealVector());
    for (int slot = BasePoker::kFirstFoundationSlot; slot < static_cast<int>(_emptyVector.size()); ++slot) {
        engine::log("位置%d顺序", slot);
        for (BasePoker* poker = _emptyVector[slot]->getNextPoker(); poker; poker = poker->getNextPoker()) {
            poker->printfPokerNumber();
        }
    }
}

void MainScene::printEmptyNextPoker() {
    for (BasePoker* emptyPoker : _emptyVector) {
        if (emptyPoker->getNextPoker()) emptyPoker->getNextPoker()->printfPokerNumber();
    }
}

void MainScene::printBeganPoker() { logPile("reset vector", getBeganVector()); }

void MainScene::printDealPoker() { logPile("reset vector", getDealVector()); }
