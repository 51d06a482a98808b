/*
 * Runs the process-wide engine::Clock in virtual mode and then back in real mode, with the
 * fixture's TearDown restoring real time after each test so that no later test reads a frozen
 * clock.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

using engine::Clock;

namespace {

class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override { Clock::useReal(); }
};

TEST_F(ClockTest, VirtualClockMovesOnlyWithAdvance) {
    Clock::useVirtual(1700000000.25);
    EXPECT_TRUE(Clock::isVirtual());
    EXPECT_DOUBLE_EQ(Clock::now(), 1700000000.25);
    EXPECT_EQ(Clock::seconds(), 1700000000L);

    Clock::advance(1.5);
    Clock::advance(-10);  // time never runs backwards
    EXPECT_DOUBLE_EQ(Clock::now(), 1700000001.75);

    struct timeval tv {};
    struct timezone tz {};
    Clock::timeOfDay(&tv, &tz);
    EXPECT_EQ(tv.tv_sec, 1700000001L);
    // 1700000000.25 + 1.5 leaves a fraction of .75 s, which is 750000 microseconds.
    EXPECT_NEAR(static_cast<double>(tv.tv_usec), 750000.0, 1.0);
    // The zone is the machine's own, at the virtual date.
    time_t when = tv.tv_sec;
    struct tm local {};
    localtime_r(&when, &local);
    // tm_gmtoff counts seconds east of UTC and tz_minuteswest minutes west, hence the sign and the
    // 60: UTC+2 gives 7200 and so -120.
    EXPECT_EQ(tz.tz_minuteswest, -local.tm_gmtoff / 60);
}

TEST_F(ClockTest, RealClockFollowsTheSystem) {
    Clock::useVirtual(100);
    Clock::useReal();
    EXPECT_FALSE(Clock::isVirtual());
    Clock::advance(1e6);  // ignored
    long before = static_cast<long>(time(nullptr));
    long seconds = Clock::seconds();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 2);
    struct timeval tv {};
    Clock::timeOfDay(&tv, nullptr);
    EXPECT_NEAR(static_cast<double>(tv.tv_sec), static_cast<double>(before), 2.0);
}

}  // namespace
