// The audio backends: what the recording player keeps, and the SDL_mixer
// player on SDL's dummy device (real decoding and mixing, no speakers) and
// with no usable device at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/platform/FifoWatch.h"
#include "tests/engine/platform/TempDir.h"

namespace {

// The ids must be non-zero and differ from each other, since 0 is the answer for an effect that
// did not start. A stop is logged in the same list as the plays, so its place among them can be
// checked.
TEST(RecordingAudioPlayerTest, KeepsEveryRequestAndHandsOutEachOnlyOnce) {
    engine::RecordingAudioPlayer player;
    const unsigned deal = player.playEffect("music/deal.mp3", true, 1, 0, 1);
    const unsigned stack = player.playEffect("music/stack.mp3", false, 1.25f, -0.5f, 0.8f);
    EXPECT_NE(deal, 0u);
    EXPECT_NE(stack, deal);
    player.stopAllEffects();

    const std::vector<engine::AudioRequest> first = player.takeRequests();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].file, "music/deal.mp3");
    EXPECT_TRUE(first[0].loop);
    EXPECT_EQ(first[1].pitch, 1.25f);
    EXPECT_EQ(first[1].pan, -0.5f);
    EXPECT_EQ(first[1].gain, 0.8f);
    EXPECT_TRUE(first[2].stopAll);
    EXPECT_TRUE(first[2].file.empty());

    // The first take emptied the pending list, so a second one finds nothing until another request
    // comes in.
    EXPECT_TRUE(player.takeRequests().empty());
    player.playEffect("music/error.mp3", false, 1, 0, 1);
    ASSERT_EQ(player.takeRequests().size(), 1u);
    // Taking leaves requests() alone: two plays, one stop and the later play make 4.
    EXPECT_EQ(player.requests().size(), 4u) << "the full history stays";
}

TEST(AudioPlayerInstanceTest, DefaultsToRecordingAndNullPutsRecordingBack) {
    engine::AudioPlayer::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<engine::RecordingAudioPlayer*>(&engine::AudioPlayer::getInstance()), nullptr);
    // A fresh recorder starts with an empty history, so the count of 1 below can only come from
    // the call that follows.
    engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
    engine::AudioPlayer::getInstance().playEffect("a.mp3", false, 1, 0, 1);
    auto* recorder = dynamic_cast<engine::RecordingAudioPlayer*>(&engine::AudioPlayer::getInstance());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->requests().size(), 1u);
}

class SdlAudioPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed; a later log line would otherwise write into a dead vector.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::FileUtils::setAssetRoot(KLONDIKE_TEST_ASSETS);
    }
    void TearDown() override {
        engine::setLogSink({});
        // The variable belongs to the whole process and would carry over into whichever test runs
        // next.
        unsetenv("SDL_AUDIODRIVER");
    }
    size_t linesContaining(const std::string& part) const {
        size_t count = 0;
        // Each comparison adds 0 or 1, so a line that holds the text twice still counts once.
        for (const std::string& line : logLines) count += line.find(part) != std::string::npos;
        return count;
    }
    std::vector<std::string> logLines;
};

TEST_F(SdlAudioPlayerTest, PlaysRealFilesAtAnyPitchAndLogsAMissingFileOnce) {
    // SDL reads this variable when its audio starts, so it is set before the player is created.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto player = engine::createSdlAudioPlayer();
    ASSERT_EQ(linesContaining("no sound device"), 0u) << "the dummy device should open";
    EXPECT_NE(player->playEffect("music/error.mp3", false, 1, 0, 1), 0u);
    EXPECT_NE(player->playEffect("music/error.mp3", true, 1.5f, -1, 0.5f), 0u) << "a resampled copy plays";
    EXPECT_NE(player->playEffect("music/error.mp3", false, 0.75f, 1, 2), 0u)
        << "out-of-range gain is clamped";
    EXPECT_EQ(player->playEffect("music/none.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(player->playEffect("music/none.mp3", false, 1.2f, 0, 1), 0u);
    // The two failed calls differ in pitch yet leave one line between them: the report is kept per
    // file, not per file and pitch.
    EXPECT_EQ(linesContaining("music/none.mp3"), 1u);
    player->stopAllEffects();
}

TEST_F(SdlAudioPlayerTest, AFifoInASoundsPlaceIsNeverOpened) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    FifoWatch fifo(dir.file("error.mp3"));
    ASSERT_TRUE(fifo.made());
    auto player = engine::createSdlAudioPlayer();
    // Opening a FIFO for reading blocks until a writer appears, so a player that simply opened the
    // path could hang here. It has to turn the file down beforehand, with id 0 and one log line.
    EXPECT_EQ(player->playEffect(dir.file("error.mp3"), false, 1, 0, 1), 0u);
    EXPECT_FALSE(fifo.wasOpened());
    EXPECT_EQ(linesContaining("error.mp3"), 1u);
}

TEST_F(SdlAudioPlayerTest, WithoutADeviceLogsOnceAndGoesOnSilently) {
    // SDL has no driver of this name, so opening the device fails even on a machine with speakers.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto player = engine::createSdlAudioPlayer();
    player->playEffect("music/error.mp3", false, 1, 0, 1);
    player->playEffect("music/error.mp3", false, 1, 0, 1);
    player->stopAllEffects();
    EXPECT_EQ(linesContaining("no sound device"), 1u);
}

}  // namespace
