/*
 * Shows the stored record in a panel loaded from its layout file. init() writes the fixed texts
 * from a table of widget and text ids, then showRecord() reads DataManager once and puts the
 * figures in place. Nothing refreshes them afterwards, so a dialog left open keeps the numbers it
 * opened with.
 */
#include "ui/UIStatistics.h"

#include <new>
#include <string>

#include "data/DataManager.h"
#include "data/PlayTimeText.h"
#include "engine/ui/Text.h"
#include "ui/DialogTexts.h"

using engine::TouchEventType;

namespace {

constexpr const char* kLayoutFile = "ui_file/ui_stats.csb";

// Widgets of the panel: a label (5xx) and its value (6xx) per row, then the
// best game's heading (701), its column headings and its values (80x).
constexpr int kPlayedValue = 601;
constexpr int kWonValue = 602;
constexpr int kWinRateValue = 603;
constexpr int kStreakValue = 604;
constexpr int kLongestStreakValue = 605;
constexpr int kFastestWinValue = 606;
constexpr int kBestScoreValue = 801;
constexpr int kBestTimeValue = 802;
constexpr int kBestMovesValue = 803;
constexpr int kCloseButton = UIBaseLayer::kCloseButtonTag;

// Pairs of widget tag and text id: {401, 1301} puts text 1301 into widget 401. The best game's
// columns use 1001 to 1003, the score, time and moves texts the result dialog also shows, so a
// change to those affects both dialogs.
constexpr TextOfWidget kTexts[] = {
    {401, 1301}, {501, 1302}, {502, 1303}, {503, 1304}, {504, 1305}, {505, 1306},
    {506, 1307}, {701, 1308}, {702, 1001}, {703, 1002}, {704, 1003}, {kCloseButton, 301},
};

// Shown where there is nothing to show yet (no win, no best game).
constexpr const char* kNoValue = "--";

}  // namespace

UIStatistics* UIStatistics::create() { return engine::initAndAutorelease(new (std::nothrow) UIStatistics()); }

bool UIStatistics::init() {
    if (!UIBaseLayer::init()) return false;
    if (!loadLayout(kLayoutFile)) return false;

    for (const TextOfWidget& text : kTexts) setTextWithID(_panel, text);
    showRecord();
    wireCloseButton();

    createBeginAni();
    createTouchClose();
    return true;
}

void UIStatistics::showRecord() const {
    DataManager* data = DataManager::getInstance();
    const tGameStats stats = data->getGameStats();
    showValue(kPlayedValue, std::to_string(stats.played));
    showValue(kWonValue, std::to_string(stats.won));
    showValue(kWinRateValue, std::to_string(stats.winRatePercent()) + "%");
    showValue(kStreakValue, std::to_string(stats.streak));
    showValue(kLongestStreakValue, std::to_string(stats.longestStreak));
    // A fastest win of 0 stands for no win yet and shows as "--", not as a time of zero.
    showValue(kFastestWinValue, stats.fastestWin > 0 ? formatPlayTime(stats.fastestWin) : kNoValue);

    const int bestScore = data->getBestScore();
    const int bestTime = data->getBestTime();
    const int bestMoves = data->getBestMove();
    // One figure above zero is enough for the whole row to count as a game: score 0, time 95 and
    // moves 120 show the score as "0", while three zeros show "--" in all three places.
    const bool hasBest = bestScore > 0 || bestTime > 0 || bestMoves > 0;
    showValue(kBestScoreValue, hasBest ? std::to_string(bestScore) : kNoValue);
    showValue(kBestTimeValue, hasBest ? formatPlayTime(bestTime) : kNoValue);
    showValue(kBestMovesValue, hasBest ? std::to_string(bestMoves) : kNoValue);
}

// A layout without this value widget is accepted; the figure is then just not shown.
void UIStatistics::showValue(int tag, const std::string& value) const {
    if (auto* text = dynamic_cast<engine::Text*>(findInPanel(tag))) text->setString(value);
}
