/*
 * Maps game values to named keys of the key-value store and limits many of them as they are read,
 * so a damaged number does not spread into later sums. Operations whose keys must agree with each
 * other open a Batch that lasts to the end of their scope, and inner operations join it. A win
 * shows the path: recordWin opens the transaction, countGameWon updates the long-term record
 * through changeGameStats, then the final score and perhaps a new best result follow. The undo log
 * is a set of numbered keys under one index, and only the step that index names is read back.
 */
#include "data/DataManager.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// An interstitial is allowed only when more than this many seconds passed since the last one.
constexpr int kInterstitialGapSeconds = 45;

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

int readInt(const std::string& key, int defaultValue) { return store().getIntegerForKey(key, defaultValue); }
void writeInt(const std::string& key, int value) { store().setIntegerForKey(key, value); }
bool readBool(const std::string& key, bool defaultValue) { return store().getBoolForKey(key, defaultValue); }
void writeBool(const std::string& key, bool value) { store().setBoolForKey(key, value); }

// Keys with numbers in them, written without padding ("poker_id_12", "number_key_3_0").
std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }
// The underscore between the numbers keeps pairs apart: 1 and 23 give "1_23", while 12 and 3 give
// "12_3".
std::string numberedKey(const char* prefix, int n, int m) {
    return prefix + std::to_string(n) + "_" + std::to_string(m);
}

// A counter as read back: within 0..kCounterLimit whatever the store held.
int readCounter(const std::string& key) { return std::clamp(readInt(key, 0), 0, DataManager::kCounterLimit); }

// A counter plus one, stopping at the limit.
int incrementCounter(const std::string& key) {
    // The value read is at most 99,999,999, so adding 1 cannot overflow an int. A stored -5 reads
    // as 0 and becomes 1; a counter at the limit stays there.
    const int value = std::min(readCounter(key) + 1, DataManager::kCounterLimit);
    writeInt(key, value);
    return value;
}

// Calling an empty std::function throws, so a slot that was cleared or never registered is skipped
// here.
void callIfSet(const DataManager::ChangeCallback& callback) {
    if (callback) callback();
}

}  // namespace

DataManager* DataManager::getInstance() {
    // The static is initialised once, and the lambda finishes the language check before any caller
    // gets the pointer. The object is never deleted, so no destructor runs at process exit.
    static DataManager* instance = [] {
        auto* created = new DataManager();
        created->checkLanguage();
        return created;
    }();
    return instance;
}

void DataManager::checkLanguage() {
    // Set back to false first because resetForTests runs this check again on the same object.
    _isChinese = false;
    if (engine::Device::getLanguage() == engine::Language::Chinese) _isChinese = true;
}

// Only members are reset. The stored keys keep their values, so a test that needs an empty store
// has to clear it separately.
void DataManager::resetForTests() {
    _showingNumber = 0;
    _archieveCallback = nullptr;
    _backgroundCallback = nullptr;
    _gestureCallback = nullptr;
    _pokerBgCallback = nullptr;
    // With no time held, the next isReadyADS call is treated as the first of a launch.
    _lastInterstitialTime.reset();
    checkLanguage();
}

// --- settings -------------------------------------------------------------------

eFilpMode DataManager::getFlipMode() { return static_cast<eFilpMode>(readInt("flip_mode", FLIP_ONE_CARD)); }
// The enumerator's number is what gets stored, so renumbering eFilpMode would change the meaning
// of settings already saved. The same holds for the gesture below.
void DataManager::setFlipMode(eFilpMode mode) { writeInt("flip_mode", mode); }
eGestures DataManager::getGesture() {
    return static_cast<eGestures>(readInt("gesture_mode", GESTURE_RIGHT_HAND));
}
void DataManager::setGesture(eGestures gesture) { writeInt("gesture_mode", gesture); }
int DataManager::getPokerID() { return readInt("poker_id", kDefaultPokerID); }
int DataManager::getPokerBgID() { return readInt("poker_bg_id", kDefaultPokerBgID); }
// This only stores the id. Whoever registered for the change hears of it when updatePokerBg is
// called, which has to come after this write if the listener reads the id back. Backgrounds work
// the same way with updateBackground.
void DataManager::setPokerBgWithID(int id) { writeInt("poker_bg_id", id); }
int DataManager::getBackgroundID() { return readInt("background_id", kDefaultBackgroundID); }
void DataManager::setBackgroundWithID(int id) { writeInt("background_id", id); }
bool DataManager::getMusicSwitch() { return readBool("music_switch", true); }
void DataManager::setMusicSwitch(bool on) { writeBool("music_switch", on); }

// --- records --------------------------------------------------------------------

namespace {

// The best game as stored, or no best at all (all three 0) when any part of
// it is beyond what a game can reach: the three describe one game.
struct BestGame {
    int score = 0, seconds = 0, moves = 0;
};

BestGame readBestGame() {
    const BestGame stored{readInt("best_score", 0), readInt("best_time", 0), readInt("best_move", 0)};
    auto reachable = [](int counter) { return counter >= 0 && counter <= DataManager::kCounterLimit; };
    // A score of 500 with a time of -3 and 90 moves reads as 0, 0, 0. The score has only a lower
    // bound, while time and moves must also stay within the counter limit.
    if (stored.score < 0 || !reachable(stored.seconds) || !reachable(stored.moves)) return {};
    return stored;
}

}  // namespace

// Each of the three best getters reads and checks all three keys, so one bad part makes the other
// two read 0 as well.
int DataManager::getBestScore() { return readBestGame().score; }
void DataManager::setBestScore(int score) { writeInt("best_score", score); }
int DataManager::getBestTime() { return readBestGame().seconds; }
void DataManager::setBestTime(int seconds) { writeInt("best_time", seconds); }
int DataManager::getBestMove() { return readBestGame().moves; }
void DataManager::setBestMove(int moves) { writeInt("best_move", moves); }

void DataManager::setBestResult(int score, int seconds, int moves) {
    // The batch lives until the function returns, so it covers all three setters. When recordWin
    // calls this, it nests in the transaction already open there.
    engine::KeyValueStore::Batch batch;
    setBestScore(score);
    setBestTime(seconds);
    setBestMove(moves);
}

// --- counters of the game in progress ---------------------------------------------

int DataManager::getCurScore() { return std::max(readInt("cur_score", 0), 0); }
void DataManager::setCurScore(int score) { writeInt("cur_score", score); }

void DataManager::addCurScore(int delta) {
    // Summed in 64 bits so a huge stored score plus a delta cannot wrap into a wrong sign.
    const int64_t sum = int64_t{getCurScore()} + delta;
    // A score of 30 with a delta of -100 sums to -70 and is stored as 0. A score of 2147483600
    // plus 100 passes the int maximum and is stored as 2147483647.
    writeInt("cur_score", sum < 0 ? 0 : static_cast<int>(sum > INT32_MAX ? INT32_MAX : sum));
}

int DataManager::getCurMoveTimes() { return readCounter("cur_move"); }
void DataManager::setCurMoveTimes(int moves) { writeInt("cur_move", moves); }
int DataManager::addCurMoveTimes() {
    // Opened before the first write so that the move count and the player's record change
    // together.
    engine::KeyValueStore::Batch batch;
    const int moves = incrementCounter("cur_move");
    // The rule runs on every move, but changeGameStats writes nothing when the record comes out
    // the same.
    changeGameStats([](tGameStats& stats) { stats.countMove(); });
    return moves;
}
int DataManager::getCurPlayTime() { return readCounter("cur_play_time"); }
void DataManager::setCurPlayTime(int seconds) { writeInt("cur_play_time", seconds); }
int DataManager::addCurPlayTime() { return incrementCounter("cur_play_time"); }
int DataManager::getCurFlipNumber() { return readCounter("flip_number"); }
void DataManager::setCurFlipNumber(int number) { writeInt("flip_number", number); }
void DataManager::addCurFlipNumber() { incrementCounter("flip_number"); }
bool DataManager::isFirstEnterGame() { return readBool("is_first_game", true); }
void DataManager::setFirstEnterGame(bool first) { writeBool("is_first_game", first); }

// --- the player's record over every game ------------------------------------------------

namespace {

// Store keys of the record, in tGameStats' order.
constexpr const char* kPlayedKey = "stats_played";
constexpr const char* kWonKey = "stats_won";
constexpr const char* kStreakKey = "stats_streak";
constexpr const char* kLongestStreakKey = "stats_longest_streak";
constexpr const char* kFastestWinKey = "stats_fastest_win";
constexpr const char* kGameOpenKey = "stats_game_open";

void writeIntIfChanged(const char* key, int before, int after) {
    if (before != after) writeInt(key, after);
}

}  // namespace

// Every read of the record passes through clamped(), including the one changeGameStats starts
// from, so rules never work on raw stored numbers.
tGameStats DataManager::getGameStats() {
    tGameStats stats;
    stats.played = readInt(kPlayedKey, 0);
    stats.won = readInt(kWonKey, 0);
    stats.streak = readInt(kStreakKey, 0);
    stats.longestStreak = readInt(kLongestStreakKey, 0);
    stats.fastestWin = readInt(kFastestWinKey, 0);
    stats.isOpen = readBool(kGameOpenKey, false);
    return stats.clamped();
}

// The rule edits a copy and runs before this function returns. Comparing the copy with the
// original decides which keys are written, so a rule needs no store access of its own.
void DataManager::changeGameStats(const std::function<void(tGameStats&)>& rule) {
    const tGameStats before = getGameStats();
    tGameStats after = before;
    rule(after);
    // Returning before the Batch is made means an unchanged record opens no transaction here.
    if (after == before) return;
    // Nested in the caller's transaction when it has one: the record changes with the action or not at all.
    engine::KeyValueStore::Batch batch;
    writeIntIfChanged(kPlayedKey, before.played, after.played);
    writeIntIfChanged(kWonKey, before.won, after.won);
    writeIntIfChanged(kStreakKey, before.streak, after.streak);
    writeIntIfChanged(kLongestStreakKey, before.longestStreak, after.longestStreak);
    writeIntIfChanged(kFastestWinKey, before.fastestWin, after.fastestWin);
    if (before.isOpen != after.isOpen) writeBool(kGameOpenKey, after.isOpen);
}

void DataManager::countGameWon() {
    const int seconds = getCurPlayTime();
    changeGameStats([seconds](tGameStats& stats) { stats.countWin(seconds); });
}

// Call once per win. Afterwards "cur_score" already holds the final score, and a second call would
// pass that through finalScore again.
tWinResult DataManager::recordWin() {
    engine::KeyValueStore::Batch batch;
    countGameWon();
    tWinResult result;
    // The old best must be read before setBestResult below overwrites it, or the result would
    // compare the game with itself.
    result.bestBefore = {getBestScore(), getBestTime(), getBestMove()};
    const int seconds = getCurPlayTime();
    // The same seconds feed the final score and the stored time, so the two cannot disagree.
    result.game = {tWinResult::finalScore(getCurScore(), seconds), seconds, getCurMoveTimes()};
    setCurScore(result.game.score);
    if (result.isNewBest()) setBestResult(result.game.score, result.game.seconds, result.game.moves);
    return result;
}

void DataManager::countGameLeft() {
    changeGameStats([](tGameStats& stats) { stats.countLeft(); });
}

// --- change callbacks ---------------------------------------------------------------

void DataManager::updateBackground() { callIfSet(_backgroundCallback); }
void DataManager::updateGesture() { callIfSet(_gestureCallback); }
void DataManager::updatePokerBg() { callIfSet(_pokerBgCallback); }

// --- time and interstitial pacing -----------------------------------------------------

// Calendar time in 64 bits, so that it runs on past January 2038.
int64_t DataManager::getCurSystemTime() {
    struct timeval tv {};
    struct timezone tz {};
    engine::Clock::timeOfDay(&tv, &tz);
    // tz_minuteswest counts minutes west of Greenwich, hence the subtraction. Eight hours east is
    // -480, which adds 28,800 seconds. Both parts are widened to 64 bits before the arithmetic.
    return int64_t{tv.tv_sec} - 60 * int64_t{tz.tz_minuteswest};
}

bool DataManager::isReadyADS() {
    const int64_t now = getCurSystemTime();
    // The first call of a launch answers yes whatever the clock reads.
    if (_lastInterstitialTime && now == 0) {
        // A clock reading of 0 is refused and also drops the remembered time, so the following
        // call is handled like the first of a launch.
        _lastInterstitialTime.reset();
        engine::log("不  弹出插屏广告!!");
        return false;
    }
    const int64_t last = _lastInterstitialTime.value_or(0);
    const int64_t waited = now - last;
    // With the last yes at 1000, a call at 1045 has waited 45 and is refused, while one at 1046 is
    // allowed. A refusal leaves the remembered time alone, so repeated asking does not lengthen
    // the wait.
    if (!_lastInterstitialTime || waited > kInterstitialGapSeconds) {
        _lastInterstitialTime = now;
        engine::log("弹出插屏广告!!");
        return true;
    }
    engine::log("不   弹出插屏广告%lld===%lld====%lld!!", static_cast<long long>(now),
                static_cast<long long>(last), static_cast<long long>(waited));
    return false;
}

// --- undo step log -------------------------------------------------------------------

void DataManager::addCurSteps(int pokerId, int pokerPos, int score, bool isShow, int deleteValue, int cycle) {
    // The step's fields go before the index that makes them the last step, and
    // all in one transaction: the index never names a stale step.
    engine::KeyValueStore::Batch batch;
    // With the index at 4 the new step is 5 and its keys end in "_5". At the counter limit the
    // number stops growing and the last step is overwritten.
    const int step = std::min(getCurStepsIdx() + 1, kCounterLimit);
    writeInt(numberedKey("poker_id_", step), pokerId);
    writeInt(numberedKey("poker_pos_", step), pokerPos);
    writeBool(numberedKey("poker_isshow_", step), isShow);
    writeInt(numberedKey("poker_delete_", step), deleteValue);
    writeInt(numberedKey("poker_score_", step), score);
    writeInt(numberedKey("poker_cycle_", step), cycle);
    setCurStepsIdx(step);
}

bool DataManager::getRetreatData(tRetreatData& data) {
    const int step = getCurStepsIdx();
    // Steps are numbered from 1, so an index of 0 means the log is empty.
    if (step < 1) return false;
    data.pokerId = readInt(numberedKey("poker_id_", step), 0);
    data.pokerPos = readInt(numberedKey("poker_pos_", step), -1);
    data.pokerIsShow = readBool(numberedKey("poker_isshow_", step), false);
    data.pokerDelete = readInt(numberedKey("poker_delete_", step), -1);
    data.pokerScore = readInt(numberedKey("poker_score_", step), 0);
    // The fallback of -1 equals the default of addCurSteps, so a step without this key reads like
    // one logged without a cycle.
    data.pokerCycle = readInt(numberedKey("poker_cycle_", step), -1);
    return true;
}

// Only the index drops; the step's fields stay in the store. After going from 5 to 4, the next
// addCurSteps uses number 5 again and overwrites all six fields. At 0 the result of -1 is stored
// as 0.
void DataManager::reduceCurSteps() { setCurStepsIdx(getCurStepsIdx() - 1); }
int DataManager::getCurStepsIdx() { return readCounter("move_steps_id"); }
void DataManager::setCurStepsIdx(int index) { writeInt("move_steps_id", index < 0 ? 0 : index); }

// --- saved-game archive ------------------------------------------------------------------

void DataManager::setArchieveData(int slot, int position, int pokerId, bool isShow) {
    // No Batch is opened here: the card id and its face state are kept together only when the
    // caller holds a transaction, as submitArchieveData does around its callback.
    writeInt(numberedKey("number_key_", slot, position), pokerId);
    writeBool(numberedKey("show_key_", slot, position), isShow);
}

void DataManager::getArchieveData(int slot, int position, tArchieveData& data) {
    data.pokerId = readInt(numberedKey("number_key_", slot, position), -1);
    data.isShow = readBool(numberedKey("show_key_", slot, position), false);
}

void DataManager::setMaxVectorNumber(int slot, int count) { writeInt(numberedKey("vec_max_", slot), count); }
int DataManager::getMaxVectorNumber(int slot) { return readInt(numberedKey("vec_max_", slot), 0); }
void DataManager::setArchieveOrder(int position, int pokerId) {
    // Shares the "number_key_" prefix with the slot cards but carries one number, so
    // "number_key_12" here never meets "number_key_1_2" there.
    writeInt(numberedKey("number_key_", position), pokerId);
}
int DataManager::getArchieveOrder(int position) { return readInt(numberedKey("number_key_", position), -1); }
void DataManager::setArchieveSucessBool(bool valid) { writeBool("is_archieve_sucess", valid); }
bool DataManager::isArchiveSucess() { return readBool("is_archieve_sucess", false); }

void DataManager::setArchieveCounters(const tArchieveCounters& counters) {
    // The step count has its own setter so that it can be changed alone, for instance to
    // kStepsCut, without touching the other counters of the snapshot.
    setArchieveSteps(counters.steps);
    writeInt("archieve_score", counters.score);
    writeInt("archieve_move", counters.moves);
    writeInt("archieve_play_time", counters.playTime);
    writeInt("archieve_flip_number", counters.flipNumber);
}

tArchieveCounters DataManager::getArchieveCounters() {
    tArchieveCounters counters;
    // readCounter would turn the markers -1 and -2 into 0, an empty log, so the range is checked
    // by hand. A stored -2 stays, -7 becomes kNoSteps, and anything above the limit is cut to it.
    counters.steps = readInt("archieve_steps_id", tArchieveCounters::kNoSteps);
    if (counters.steps < tArchieveCounters::kStepsCut) counters.steps = tArchieveCounters::kNoSteps;
    counters.steps = std::min(counters.steps, kCounterLimit);
    counters.score = std::max(readInt("archieve_score", 0), 0);
    counters.moves = readCounter("archieve_move");
    counters.playTime = readCounter("archieve_play_time");
    counters.flipNumber = readCounter("archieve_flip_number");
    return counters;
}

void DataManager::setArchieveWasteGroups(int joined) { writeInt("archieve_waste_groups", joined); }
int DataManager::getArchieveWasteGroups() { return readInt("archieve_waste_groups", 0); }

void DataManager::setArchieveSteps(int steps) { writeInt("archieve_steps_id", steps); }

DataManager::SaveProblem DataManager::getSaveProblem() {
    using Problem = engine::KeyValueStore::Problem;
    // Translates the store's own enum so that callers of DataManager need not know it. There is no
    // default case, which lets compilers warn when a new Problem value is not handled.
    switch (store().problem()) {
        case Problem::None:
            return SaveProblem::None;
        case Problem::DiskFull:
            return SaveProblem::DiskFull;
        case Problem::ReadOnly:
            return SaveProblem::ReadOnly;
        case Problem::NotOurs:
            return SaveProblem::NotOurs;
        case Problem::FolderLost:
            return SaveProblem::FolderLost;
    }
    return SaveProblem::None;
}

void DataManager::submitArchieveData() {
    // Checked before the Batch is made, so no transaction is opened when there is nothing to
    // write.
    if (!_archieveCallback) return;
    // One transaction for the whole snapshot: a process killed half-way keeps the previous one.
    engine::KeyValueStore::Batch batch;
    // The callback has to do its writes before it returns, since the transaction ends with this
    // scope. This object lives as long as the process, so a callback that refers to a table must
    // be cleared or replaced before that table is destroyed.
    _archieveCallback();
}
