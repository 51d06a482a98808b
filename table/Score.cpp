// The three numbers of a game in progress (score, moves, playing time) and
// the two tickers of a running game: the one-second clock and the per-frame
// win check. The values live in the store (DataManager); the table only
// changes them there and refreshes its labels.
#include <string>

#include "data/DataManager.h"
#include "data/PlayTimeText.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "table/MainScene.h"

namespace {

constexpr int kFoundationPoints = 15;  // waste or column to a foundation; back costs as much
constexpr int kWasteToColumnPoints = 5;
constexpr int kTurnUpPoints = 5;
// Each recycle costs 10 points per recycle made before it in this game.
constexpr int kRecyclePenaltyStep = 10;

std::string formatNumber(int value) { return std::to_string(value); }

void showText(engine::Label* label, const std::string& text) {
    // The set-up may refresh the counters (a restore) before the labels exist.
    if (label) label->setString(text);
}

}  // namespace

struct ScoreHelpers {
    // Points of a move from one slot to another; 0 when no row of the table applies.
    static int pointsForMove(int fromSlot, int toSlot) {
        const bool fromWaste = fromSlot == BasePoker::kWasteSlot;
        const bool fromColumn = BasePoker::isTableauSlot(fromSlot);
        if (fromSlot == BasePoker::kStockSlot && toSlot == BasePoker::kStockSlot) {
            return -kRecyclePenaltyStep * DataManager::getInstance()->getCurFlipNumber();
        }
        if ((fromWaste || fromColumn) && BasePoker::isFoundationSlot(toSlot)) return kFoundationPoints;
        if (fromWaste && BasePoker::isTableauSlot(toSlot)) return kWasteToColumnPoints;
        if (BasePoker::isFoundationSlot(fromSlot) && BasePoker::isTableauSlot(toSlot))
            return -kFoundationPoints;
        return 0;
    }
};

bool MainScene::isWon() const {
    if (_model.cardOrder.empty() || !_model.piles[BasePoker::kStockSlot].empty() ||
        _model.piles[BasePoker::kWasteSlot].size() > 1)
        return false;
    for (const tablemodel::Pile& pile : _model.piles) {
        for (const tablemodel::PileCard& card : pile) {
            if (!card.up) return false;
        }
    }
    return true;
}

void MainScene::score(int fromSlot, int toSlot) {
    const int points = ScoreHelpers::pointsForMove(fromSlot, toSlot);
    // The store clamps at 0, so a penalty larger than the score leaves 0.
    if (points != 0) DataManager::getInstance()->addCurScore(points);
    updateScore();
}

void MainScene::score(bool add) {
    // The caller's commit refreshes the label.
    DataManager::getInstance()->addCurScore(add ? kTurnUpPoints : -kTurnUpPoints);
}

void MainScene::updateScore() {
    showText(_scoreLabel, formatNumber(DataManager::getInstance()->getCurScore()));
}

void MainScene::addMoveTimes() {
    // The first move of a game also counts it as played, in the same transaction.
    showText(_moveLabel, formatNumber(DataManager::getInstance()->addCurMoveTimes()));
}

void MainScene::updateMove() {
    DataManager* data = DataManager::getInstance();
    const int moves = data->getCurMoveTimes();
    data->setCurMoveTimes(moves);
    showText(_moveLabel, formatNumber(moves));
}

void MainScene::updateTime() {
    showText(_timeLabel, formatPlayTime(DataManager::getInstance()->getCurPlayTime()));
    placeTimeCaption();
}

void MainScene::updatePlayTime(float) {
    if (!_isTiming) return;
    // One tick is one second of play, whatever the scheduler measured: the
    // stored value is whole seconds and must not drift with frame jitter.
    // The saved game's clock goes with the game's.
    ActionTransaction transaction(*this);
    const int seconds = DataManager::getInstance()->addCurPlayTime();
    _playTime = static_cast<float>(seconds);
    showText(_timeLabel, formatPlayTime(seconds));
    placeTimeCaption();
}

void MainScene::update(float) {
    // Won as soon as every card shows its face with the stock empty and at
    // most one card on the waste, even while most still lie in the columns:
    // the model from the winning move, the views once its card has turned.
    if (!isWon() || DataManager::getInstance()->getShowingNumber() != BasePoker::kCardCount) return;
    unschedule(kTickKey);
    unschedule(kPlayTimeKey);
    gameOverAni();
    _isRunning = false;
    _isTiming = false;
    engine::log("=======YES!你赢了=========");
}
