// DataManager's settings, records and counters, the change callbacks, the
// local time and the interstitial pacing.
#include <functional>
#include <string>

#include "DataFixture.h"

namespace data_test {
namespace {

using DataManagerTest = DataTest;

// One row of the defaults table. `read` brings enums, booleans and numbers alike to int, so a
// single loop can compare them all.
struct DefaultCase {
    const char* what;
    std::function<int()> read;
    int expected;
};

TEST_F(DataManagerTest, FreshInstallationHasTheDocumentedDefaults) {
    DataManager* d = data();
    const DefaultCase cases[] = {
        {"flip mode one card", [d] { return int{d->getFlipMode()}; }, FLIP_ONE_CARD},
        {"right-hand mode", [d] { return int{d->getGesture()}; }, GESTURE_RIGHT_HAND},
        {"card faces", [d] { return d->getPokerID(); }, 301},
        {"card back", [d] { return d->getPokerBgID(); }, 201},
        {"background", [d] { return d->getBackgroundID(); }, 101},
        {"sound on", [d] { return int{d->getMusicSwitch()}; }, 1},
        {"best score", [d] { return d->getBestScore(); }, 0},
        {"best time", [d] { return d->getBestTime(); }, 0},
        {"best move", [d] { return d->getBestMove(); }, 0},
        {"score", [d] { return d->getCurScore(); }, 0},
        {"moves", [d] { return d->getCurMoveTimes(); }, 0},
        {"play time", [d] { return d->getCurPlayTime(); }, 0},
        {"recycles", [d] { return d->getCurFlipNumber(); }, 0},
        {"first game", [d] { return int{d->isFirstEnterGame()}; }, 1},
        {"face-up count", [d] { return d->getShowingNumber(); }, 0},
    };
    for (const DefaultCase& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
}

// One row of the setter table. The result is read from the store under `key`, not through the
// matching getter, so a setter and getter that agreed on a wrong key would still fail.
struct StoredCase {
    const char* key;
    std::function<void()> write;
    int stored;  // what the key must hold afterwards (booleans as 0/1)
};

// Every setter writes its own key at once, and the value is still there after
// the store is closed and opened again (nothing waits in memory).
TEST_F(DataManagerTest, SettersWriteTheirKeysAtOnce) {
    DataManager* d = data();
    const StoredCase cases[] = {
        {"flip_mode", [d] { d->setFlipMode(FLIP_THREE_CARDS); }, 1},
        {"gesture_mode", [d] { d->setGesture(GESTURE_LEFT_HAND); }, 1},
        {"poker_bg_id", [d] { d->setPokerBgWithID(203); }, 203},
        {"background_id", [d] { d->setBackgroundWithID(102); }, 102},
        {"music_switch", [d] { d->setMusicSwitch(false); }, 0},
        {"best_score", [d] { d->setBestScore(4321); }, 4321},
        {"best_time", [d] { d->setBestTime(754); }, 754},
        {"best_move", [d] { d->setBestMove(133); }, 133},
        {"cur_score", [d] { d->setCurScore(-20); }, -20},  // as given, no clamp
        {"cur_move", [d] { d->setCurMoveTimes(17); }, 17},
        {"cur_play_time", [d] { d->setCurPlayTime(3600); }, 3600},
        {"flip_number", [d] { d->setCurFlipNumber(4); }, 4},
        {"is_first_game", [d] { d->setFirstEnterGame(false); }, 0},
    };
    // All setters run before the single reopen, so a setter that also wrote another row's key
    // could spoil that row and be noticed.
    for (const StoredCase& c : cases) c.write();
    reopenStore();
    // The fallback -999 is no row's expected value, so a key that was never written cannot pass
    // for a stored 0. The boolean settings are read as integers too, which is why the table holds
    // 0 and 1 for them.
    for (const StoredCase& c : cases) EXPECT_EQ(store().getIntegerForKey(c.key, -999), c.stored) << c.key;

    EXPECT_EQ(d->getFlipMode(), FLIP_THREE_CARDS);
    EXPECT_EQ(d->getGesture(), GESTURE_LEFT_HAND);
    EXPECT_EQ(d->getPokerBgID(), 203);
    EXPECT_EQ(d->getBackgroundID(), 102);
    EXPECT_FALSE(d->getMusicSwitch());
    EXPECT_FALSE(d->isFirstEnterGame());
    // The store holds -20 at this point, as the loop above has checked. The lower limit for a
    // directly set score is applied when it is read, not when it is written.
    EXPECT_EQ(d->getCurScore(), 0) << "stored as given, read back as no score";
}

TEST_F(DataManagerTest, StoredSettingsAreReadAsTheyAre) {
    // Written by an earlier version or by hand: the readers of each setting judge it.
    store().setIntegerForKey("poker_id", 302);
    // 7 is neither of the two flip modes used in these tests, and the getter must hand it back
    // unchanged. Code that calls `getFlipMode` therefore has to cope with values outside the enum.
    store().setIntegerForKey("flip_mode", 7);
    EXPECT_EQ(data()->getPokerID(), 302);
    EXPECT_EQ(int{data()->getFlipMode()}, 7);
}

// Counters from a damaged store read within what a game can reach, and adding
// to them stops at the limit instead of wrapping round.
TEST_F(DataManagerTest, CountersReadClampedAndAddSaturated) {
    constexpr int kLimit = DataManager::kCounterLimit;
    struct Case {
        const char* key;
        int (DataManager::*get)();
        // A plain function pointer rather than a member pointer, because the adders differ in
        // their parameters: `addCurSteps` takes five arguments where the others take none.
        void (*add)(DataManager*);
    };
    const Case cases[] = {
        {"cur_move", &DataManager::getCurMoveTimes, [](DataManager* d) { d->addCurMoveTimes(); }},
        {"cur_play_time", &DataManager::getCurPlayTime, [](DataManager* d) { d->addCurPlayTime(); }},
        {"flip_number", &DataManager::getCurFlipNumber, [](DataManager* d) { d->addCurFlipNumber(); }},
        {"move_steps_id", &DataManager::getCurStepsIdx,
         [](DataManager* d) { d->addCurSteps(-1, -1, 0, false, 1); }},
    };
    for (const Case& c : cases) {
        // The key is written directly to imitate a damaged store. INT32_MAX must read as `kLimit`,
        // and one more step must leave it there.
        store().setIntegerForKey(c.key, INT32_MAX);
        EXPECT_EQ((data()->*c.get)(), kLimit) << c.key;
        c.add(data());
        EXPECT_EQ((data()->*c.get)(), kLimit) << c.key;
        // Adding has to start from the clamped value, not the stored one. From -1000000000 the
        // getter gives 0 and one step gives 1; a step on the raw number would store -999999999,
        // which would still read as 0.
        store().setIntegerForKey(c.key, -1000000000);
        EXPECT_EQ((data()->*c.get)(), 0) << c.key;
        c.add(data());
        EXPECT_EQ((data()->*c.get)(), 1) << c.key;
    }
    // The score is not held to `kCounterLimit`; its ceiling is INT32_MAX itself. Adding 15 there
    // would overflow a signed int, so the sum has to saturate.
    store().setIntegerForKey("cur_score", INT32_MAX);
    data()->addCurScore(15);
    EXPECT_EQ(data()->getCurScore(), INT32_MAX);

    // The archived counters have keys of their own and are read back as one struct. Each is
    // limited by itself: a broken `archieve_move` comes back as `kLimit` while the valid 7 steps
    // survive.
    store().setIntegerForKey("archieve_steps_id", 7);
    store().setIntegerForKey("archieve_move", INT32_MAX);
    store().setIntegerForKey("archieve_play_time", -5);
    store().setIntegerForKey("archieve_flip_number", -1000000000);
    store().setIntegerForKey("archieve_score", -3);
    const tArchieveCounters saved = data()->getArchieveCounters();
    EXPECT_EQ(saved.steps, 7);
    EXPECT_EQ(saved.moves, kLimit);
    EXPECT_EQ(saved.playTime, 0);
    EXPECT_EQ(saved.flipNumber, 0);
    EXPECT_EQ(saved.score, 0);
    // A negative step index is not passed on as stored: -77 becomes the marker `kNoSteps`.
    store().setIntegerForKey("archieve_steps_id", -77);
    EXPECT_EQ(data()->getArchieveCounters().steps, tArchieveCounters::kNoSteps);
}

TEST_F(DataManagerTest, AddCurScoreNeverGoesBelowZero) {
    struct Case {
        int stored, delta, expected;
    };
    // The limit applies to the sum, not to the change: 30 - 100 gives 0, while 30 - 10 gives 20.
    // The key itself is checked, because the getter turns negative scores into 0 and would hide a
    // negative value written by `addCurScore`.
    const Case cases[] = {{30, -100, 0}, {30, -30, 0}, {0, 5, 5}, {30, -10, 20}, {0, -2, 0}};
    for (const Case& c : cases) {
        data()->setCurScore(c.stored);
        data()->addCurScore(c.delta);
        EXPECT_EQ(store().getIntegerForKey("cur_score", -1), c.expected) << c.stored << " + " << c.delta;
    }
}

TEST_F(DataManagerTest, AddCurFlipNumberCountsUpFromTheDefault) {
    for (int i = 0; i < 3; ++i) data()->addCurFlipNumber();
    EXPECT_EQ(data()->getCurFlipNumber(), 3);
    data()->setCurFlipNumber(1000);
    data()->addCurFlipNumber();
    EXPECT_EQ(data()->getCurFlipNumber(), 1001);
}

TEST_F(DataManagerTest, FaceUpCountLivesInMemoryOnly) {
    data()->addShowingNumber();
    data()->addShowingNumber();
    data()->reduceShowingNumber();
    EXPECT_EQ(data()->getShowingNumber(), 1);
    data()->setShowingNumber(52);
    EXPECT_EQ(data()->getShowingNumber(), 52);
    // The store stays open and untouched across this reset, so the count of 52 would come back if
    // it had been saved anywhere.
    data()->resetForTests();  // a new launch
    EXPECT_EQ(data()->getShowingNumber(), 0);
}

TEST_F(DataManagerTest, LanguageFlagFollowsTheDevice) {
    engine::Device::setLanguage(engine::Language::Chinese);
    // The reset follows each change of language, so the flag is checked as a new launch would find
    // it. A change of language while the game is running is not covered here.
    data()->resetForTests();
    EXPECT_TRUE(data()->isChinese());
    engine::Device::setLanguage(engine::Language::English);
    data()->resetForTests();
    EXPECT_FALSE(data()->isChinese());
}

// Pairs the method that fills a callback slot with the one that fires it. Held as member pointers,
// the pairs let one loop put every slot through the same steps; a new slot needs only a row in the
// table below.
struct CallbackKind {
    const char* name;
    void (DataManager::*add)(const DataManager::ChangeCallback&);
    void (DataManager::*trigger)();
};

const CallbackKind kCallbackKinds[] = {
    {"archive", &DataManager::addArchieveCallback, &DataManager::submitArchieveData},
    {"background", &DataManager::addBackgroundCallback, &DataManager::updateBackground},
    {"gesture", &DataManager::addGestureCallback, &DataManager::updateGesture},
    {"card back", &DataManager::addPokerBgCallback, &DataManager::updatePokerBg},
};

TEST_F(DataManagerTest, EachCallbackSlotHoldsOneCallableAndItsTriggerCallsOnlyIt) {
    DataManager* d = data();
    for (const CallbackKind& kind : kCallbackKinds) {
        SCOPED_TRACE(kind.name);
        (d->*kind.trigger)();  // nothing registered: nothing happens

        // The registered lambdas hold references to these two counters, which end with each pass
        // of the loop. The slot must be emptied before the pass ends, because later passes fire
        // this trigger again and would then write to dead variables.
        int first = 0, second = 0;
        (d->*kind.add)([&first] { ++first; });
        (d->*kind.add)([&second] { ++second; });  // replaces, does not add
        (d->*kind.trigger)();
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 1);

        // The other three triggers leave this slot alone.
        for (const CallbackKind& other : kCallbackKinds) {
            // Rows are told apart by address, which works because both loops walk the same array
            // by reference. The other slots are empty at this point, so `second` could only rise
            // if a trigger reached the wrong slot.
            if (&other != &kind) (d->*other.trigger)();
        }
        EXPECT_EQ(second, 1);

        (d->*kind.add)(DataManager::ChangeCallback());  // the table's destructor clears its slots
        (d->*kind.trigger)();
        EXPECT_EQ(second, 1);
    }
}

TEST_F(DataManagerTest, LocalTimeIsEpochSecondsShiftedByTheZone) {
    struct Case {
        const char* zone;
        int64_t expected;
    };
    // In TZ syntax the number is what must be added to local time to get UTC, so the sign runs
    // against common usage: "EST5" lies behind UTC and "UTC-8" ahead of it. Neither string names a
    // summer time, so the shift is the same all year. Eight hours east gives 1700000000 + 28800 =
    // 1700028800.
    const Case cases[] = {
        {"UTC", 1700000000},
        {"EST5", 1700000000 - 5 * 3600},   // five hours west
        {"UTC-8", 1700000000 + 8 * 3600},  // eight hours east
    };
    engine::Clock::useVirtual(kStartClock + 0.75);  // the fraction is dropped
    for (const Case& c : cases) {
        useTimeZone(c.zone);
        EXPECT_EQ(data()->getCurSystemTime(), c.expected) << c.zone;
    }
    // The zone belongs to the whole process, not to the fixture, so it is put back for whatever
    // runs next.
    useTimeZone("UTC");
}

TEST_F(DataManagerTest, InterstitialsAreAtLeastFortySixSecondsApart) {
    struct Step {
        double at;  // seconds after the first call
        bool ready;
    };
    // A refused request does not restart the wait: 46 s counts from the last yes.
    const Step steps[] = {{0, true}, {30, false}, {45, false}, {46, true}, {91, false}, {92, true}};
    // The steps share one launch, so each answer depends on those before it. If a refusal
    // restarted the wait, +46 would be only 1 s after the call at +45 and would be refused. The
    // yes at +46 does restart it: +91 is 45 s later and refused, +92 is 46 s later and ready.
    for (const Step& step : steps) {
        engine::Clock::useVirtual(kStartClock + step.at);
        EXPECT_EQ(data()->isReadyADS(), step.ready) << "at +" << step.at;
    }
    EXPECT_EQ(logCount("弹出插屏广告!!"), 3);
    // A refusal logs the current time, the time of the last yes and their difference. `logCount`
    // compares whole lines, so the spacing and punctuation must match exactly.
    EXPECT_EQ(logCount("不   弹出插屏广告1700000030===1700000000====30!!"), 1);
    EXPECT_EQ(logCount("不   弹出插屏广告1700000045===1700000000====45!!"), 1);
    EXPECT_EQ(logCount("不   弹出插屏广告1700000091===1700000046====45!!"), 1);
}

TEST_F(DataManagerTest, InterstitialRefusedWhileTheClockReadsZero) {
    engine::Clock::useVirtual(kStartClock);
    EXPECT_TRUE(data()->isReadyADS());
    engine::Clock::useVirtual(0);
    // This refusal comes after an interstitial was granted in the same launch, and it logs a
    // different line from a refusal for waiting. A launch whose very first call finds the clock at
    // zero is ready, as the test over several clock values shows.
    EXPECT_FALSE(data()->isReadyADS());
    EXPECT_EQ(logCount("不  弹出插屏广告!!"), 1);
    // The zero reading also forgot the last interstitial, so the next real time is ready at once.
    engine::Clock::useVirtual(kStartClock + 1);
    // Only one second has passed since the first yes, so the 46-second rule alone would have
    // refused this call.
    EXPECT_TRUE(data()->isReadyADS());
}

TEST_F(DataManagerTest, FirstInterstitialOfEveryLaunchIsReady) {
    EXPECT_TRUE(data()->isReadyADS());
    // Without this reset the call one second later would be refused. The time of the last
    // interstitial is therefore kept in memory and not restored from the store.
    data()->resetForTests();  // the next launch, one second later
    engine::Clock::useVirtual(kStartClock + 1);
    EXPECT_TRUE(data()->isReadyADS());
}

// Calendar time is 64-bit: the pacing holds past January 2038 and up to the
// year 9999, and the first call of a launch is ready at any clock value.
TEST_F(DataManagerTest, ThePacingHoldsAtAnyClockValue) {
    // 0 and 10 are below 46, so treating "no interstitial yet" as time zero would wrongly refuse
    // them. From 2147483647 the later steps cross the signed 32-bit limit, the next value starts
    // just past it, and 4294967296 would become 0 if cut to 32 bits. The last value is 100 s
    // before the end of the year 9999, which leaves room for the +46 step.
    for (const double start : {0.0, 10.0, 2147483647.0, 2147483648.0, 4294967296.0, 253402300799.0 - 100}) {
        SCOPED_TRACE(start);
        data()->resetForTests();
        engine::Clock::useVirtual(start);
        EXPECT_EQ(data()->getCurSystemTime(), static_cast<int64_t>(start));
        EXPECT_TRUE(data()->isReadyADS()) << "the first call of a launch";
        engine::Clock::useVirtual(start + 30);
        EXPECT_FALSE(data()->isReadyADS());
        engine::Clock::useVirtual(start + 46);
        EXPECT_TRUE(data()->isReadyADS());
    }
}

// The three parts of the best game are read back together: one out of range and there is no best.
TEST_F(DataManagerTest, ABestWithAnyPartOutOfRangeReadsAsNoBest) {
    struct Case {
        int score, seconds, moves;
        bool kept;
    };
    // The limits themselves still count as in range: a score may reach INT32_MAX, while seconds
    // and moves stop at `kCounterLimit`, and one more than that is refused.
    const Case cases[] = {
        {5200, 183, 96, true},
        {0, 0, 0, true},
        {INT32_MAX, DataManager::kCounterLimit, DataManager::kCounterLimit, true},
        {-1, 183, 96, false},
        {5200, INT32_MIN, 96, false},
        {5200, 183, -4, false},
        {5200, DataManager::kCounterLimit + 1, 96, false},
        {5200, 183, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        data()->setBestResult(c.score, c.seconds, c.moves);
        // Each getter has to judge all three parts, not just its own. For 5200, 183, -4 only the
        // moves are bad, yet score and time must read 0 as well.
        const int expected[] = {c.kept ? c.score : 0, c.kept ? c.seconds : 0, c.kept ? c.moves : 0};
        EXPECT_EQ(data()->getBestScore(), expected[0]) << c.score << " " << c.seconds << " " << c.moves;
        EXPECT_EQ(data()->getBestTime(), expected[1]) << c.score << " " << c.seconds << " " << c.moves;
        EXPECT_EQ(data()->getBestMove(), expected[2]) << c.score << " " << c.seconds << " " << c.moves;
    }
}

}  // namespace
}  // namespace data_test
