// DataManager: the one object that reads and writes the engine's key-value
// store for the game: settings, best results, the counters of the game in
// progress, the undo step log and the saved-game archive. Stored values are
// never cached: every getter reads the store and every setter writes it at
// once. In memory only: the language flag, the face-up count, the four change
// callbacks and the last interstitial time.
//
// One instance per process (getInstance), created on first use and kept until
// the process ends. Rendering thread only; no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/ArchieveData.h"
#include "data/GameModes.h"
#include "data/GameStats.h"
#include "data/RetreatData.h"
#include "data/WinResult.h"

class DataManager {
  public:
    using ChangeCallback = std::function<void()>;

    static DataManager* getInstance();

    // True when the device language was Chinese when the instance was built.
    bool isChinese() const { return _isChinese; }

    // --- settings ---------------------------------------------------------------
    eFilpMode getFlipMode();  // "flip_mode", default one card
    void setFlipMode(eFilpMode mode);
    eGestures getGesture();  // "gesture_mode", default right hand
    void setGesture(eGestures gesture);
    // The default row of each appearance group, also the row any unknown id falls back to.
    static constexpr int kDefaultPokerID = 301;
    static constexpr int kDefaultPokerBgID = 201;
    static constexpr int kDefaultBackgroundID = 101;
    int getPokerID();    // "poker_id", default 301; the game never writes it
    int getPokerBgID();  // "poker_bg_id", default 201
    void setPokerBgWithID(int id);
    int getBackgroundID();  // "background_id", default 101
    void setBackgroundWithID(int id);
    bool getMusicSwitch();  // "music_switch", default on
    void setMusicSwitch(bool on);

    // --- records: the best game (the three are written together) ---------------
    // Read back as one: a best with any part out of range (a negative score,
    // time or move count, or more than kCounterLimit) reads as no best, all 0.
    int getBestScore();
    void setBestScore(int score);
    int getBestTime();
    void setBestTime(int seconds);
    int getBestMove();
    void setBestMove(int moves);
    // The three at once, in one transaction: a kill never leaves a mixed record.
    void setBestResult(int score, int seconds, int moves);

    // --- counters of the game in progress --------------------------------------
    // Moves, seconds, recycles and undo steps are read back within 0..kCounterLimit
    // and every addition stops there: far beyond any game, and ten recycle
    // penalties of that many recycles still fit an int. A score reads as at least 0.
    static constexpr int kCounterLimit = 99'999'999;
    int getCurScore();
    void setCurScore(int score);  // as given, no clamp
    // Adds the delta; a negative sum is stored as 0, one above the int range as its largest value.
    void addCurScore(int delta);
    int getCurMoveTimes();
    void setCurMoveTimes(int moves);
    // One more move in the game in progress; its first move also counts the
    // game as played (one transaction). Returns the new move count.
    int addCurMoveTimes();
    int getCurPlayTime();
    void setCurPlayTime(int seconds);
    // One more second of play; answers the new time.
    int addCurPlayTime();
    // Times the waste was turned back into the stock in this game.
    int getCurFlipNumber();
    void setCurFlipNumber(int number);
    void addCurFlipNumber();
    bool isFirstEnterGame();  // "is_first_game", default true
    void setFirstEnterGame(bool first);

    // --- the player's record over every game (tGameStats: the rules) ----------------
    // "stats_played", "stats_won", "stats_streak", "stats_longest_streak",
    // "stats_fastest_win", "stats_game_open"; read clamped to what a game can reach.
    tGameStats getGameStats();
    // The table found the game in progress won ("cur_play_time" is its time).
    // Call inside the win's transaction.
    void countGameWon();
    // The game in progress is won: counts it, adds the time bonus to
    // "cur_score" and stores a strictly better best result, all in one
    // transaction. Answers what it decided, with the best from before.
    tWinResult recordWin();
    // The game in progress is left for a new deal or a replay of the same one.
    // Call inside the deal's transaction.
    void countGameLeft();

    // --- face-up count (memory only): cards currently showing their face --------
    void addShowingNumber() { ++_showingNumber; }
    void reduceShowingNumber() { --_showingNumber; }
    int getShowingNumber() const { return _showingNumber; }
    void setShowingNumber(int number) { _showingNumber = number; }

    // --- change callbacks: one slot each; registering replaces, empty clears ---
    void addArchieveCallback(const ChangeCallback& callback) { _archieveCallback = callback; }
    void addBackgroundCallback(const ChangeCallback& callback) { _backgroundCallback = callback; }
    void addGestureCallback(const ChangeCallback& callback) { _gestureCallback = callback; }
    void addPokerBgCallback(const ChangeCallback& callback) { _pokerBgCallback = callback; }
    void updateBackground();
    void updateGesture();
    void updatePokerBg();

    // Local wall-clock time in whole seconds (epoch seconds shifted by the time
    // zone), read through the engine's clock.
    int64_t getCurSystemTime();
    // Interstitial pacing: yes at most once in any 45 seconds (the first call of
    // a launch answers yes); logs its decision.
    bool isReadyADS();

    // --- undo step log: steps 1.."move_steps_id" --------------------------------
    // Appends a step for card `pokerId` (-1 for a slot) at its current slot
    // `pokerPos`. Call before the card moves. `cycle` is tRetreatData::pokerCycle
    // ("poker_cycle_%d").
    void addCurSteps(int pokerId, int pokerPos, int score, bool isShow, int deleteValue, int cycle = -1);
    // Reads the last step without removing it; false (record untouched) when empty.
    bool getRetreatData(tRetreatData& data);
    // Drops the last step (never below 0); call after the step was reversed.
    void reduceCurSteps();
    int getCurStepsIdx();
    void setCurStepsIdx(int index);  // negative values store 0

    // --- saved-game archive -----------------------------------------------------
    // Card at `position` of slot `slot`: its id and face-up state.
    void setArchieveData(int slot, int position, int pokerId, bool isShow);
    void getArchieveData(int slot, int position, tArchieveData& data);
    void setMaxVectorNumber(int slot, int count);
    int getMaxVectorNumber(int slot);
    // Deck order of the deal: card id at deal position 0..51 (-1 when absent).
    void setArchieveOrder(int position, int pokerId);
    int getArchieveOrder(int position);
    void setArchieveSucessBool(bool valid);
    bool isArchiveSucess();
    // The counters and log length of the snapshot ("archieve_steps_id",
    // "archieve_score", "archieve_move", "archieve_play_time", "archieve_flip_number");
    // steps reads tArchieveCounters::kNoSteps when none were stored.
    void setArchieveCounters(const tArchieveCounters& counters);
    tArchieveCounters getArchieveCounters();
    void setArchieveSteps(int steps);
    // The draw mask of the saved waste ("archieve_waste_groups", stockcycle::Mask
    // bits; 0, a singly turned waste, when absent).
    void setArchieveWasteGroups(int joined);
    int getArchieveWasteGroups();
    // Why progress cannot be kept at the moment (None: it is kept).
    enum class SaveProblem { None, DiskFull, ReadOnly, NotOurs, FolderLost };
    SaveProblem getSaveProblem();

    // Asks the registered table to write its snapshot now, as one atomic store
    // write; does nothing when no table is registered.
    void submitArchieveData();

    // Tests only: forget the in-memory state (callbacks, face-up count, last
    // interstitial time) and redo the start-up language check, as at a launch.
    void resetForTests();

  private:
    DataManager() = default;
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    void checkLanguage();
    // Applies one rule of tGameStats to the stored record; writes only what changed.
    void changeGameStats(const std::function<void(tGameStats&)>& rule);

    bool _isChinese = false;
    int _showingNumber = 0;
    ChangeCallback _archieveCallback;
    ChangeCallback _backgroundCallback;
    ChangeCallback _gestureCallback;
    ChangeCallback _pokerBgCallback;
    // When the last interstitial was allowed; none yet in this launch.
    std::optional<int64_t> _lastInterstitialTime;
};
