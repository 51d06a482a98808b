// MusicManager's requests as the recording audio player sees them: the file
// and loop flag of every event, the sound switch, the looping deal sound and
// its stop, and the rising stacking series on the engine's clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "audio/MusicManager.h"
#include "engine/audio/AudioPlayer.h"

namespace data_test {
namespace {

class MusicManagerTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        auto player = std::make_unique<engine::RecordingAudioPlayer>();
        _player = player.get();
        engine::AudioPlayer::setInstance(std::move(player));
        music()->resetForTests();
    }

    static MusicManager* music() { return MusicManager::getInstance(); }
    const std::vector<engine::AudioRequest>& requests() const { return _player->requests(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const engine::AudioRequest& request : requests()) names.push_back(request.file);
        return names;
    }
    // Plays one stacking at `seconds` after the start time.
    void stackAt(double seconds) {
        engine::Clock::useVirtual(kStartClock + seconds);
        music()->playDieJia();
    }

    engine::RecordingAudioPlayer* _player = nullptr;
};

struct SoundCase {
    const char* file;
    void (MusicManager::*play)();
    bool loop;
};

const SoundCase kSounds[] = {
    {"music/deal.mp3", &MusicManager::playFaPai, true},
    {"music/flingcard1.mp3", &MusicManager::playShouFanPai, false},
    {"music/card_serve.mp3", &MusicManager::playFanPai, false},
    {"music/score1.mp3", &MusicManager::playDieJia, false},
    {"music/error.mp3", &MusicManager::playCuoWu, false},
    {"music/illegal.mp3", &MusicManager::playAnNiu, false},
    {"music/crown_appear.mp3", &MusicManager::playJieShu1, false},
    {"music/trophy_earned.mp3", &MusicManager::playJieShu2, false},
};

TEST_F(MusicManagerTest, EachEventPlaysItsFileWithTheCommonParameters) {
    for (const SoundCase& sound : kSounds) (music()->*sound.play)();
    ASSERT_EQ(requests().size(), std::size(kSounds));
    for (size_t i = 0; i < std::size(kSounds); ++i) {
        const engine::AudioRequest& request = requests()[i];
        EXPECT_EQ(request.file, kSounds[i].file);
        EXPECT_EQ(request.loop, kSounds[i].loop) << request.file;
        EXPECT_EQ(request.pitch, 1.0f);
        EXPECT_EQ(request.pan, 0.0f);
        EXPECT_EQ(request.gain, 1.0f);
        EXPECT_FALSE(request.stopAll);
    }
}

TEST_F(MusicManagerTest, NothingPlaysWhileTheSoundIsOffButTheSeriesGoesOn) {
    data()->setMusicSwitch(false);
    for (const SoundCase& sound : kSounds) (music()->*sound.play)();
    music()->stopFanPaiMusic();
    stackAt(1);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(logCount("music:music/score1.mp3"), 1);  // the playDieJia of the table above
    EXPECT_EQ(logCount("music:music/score2.mp3"), 1);  // it still climbed

    data()->setMusicSwitch(true);
    stackAt(2);
    EXPECT_EQ(files(), std::vector<std::string>{"music/score3.mp3"});
}

TEST_F(MusicManagerTest, TheDealSoundLoopsUntilAStopMadeWithTheSoundOn) {
    music()->playFaPai();
    data()->setMusicSwitch(false);
    music()->stopFanPaiMusic();  // ignored while off: the deal keeps looping
    EXPECT_EQ(requests().size(), 1u);
    data()->setMusicSwitch(true);
    music()->stopFanPaiMusic();
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_TRUE(requests()[0].loop);
    EXPECT_TRUE(requests()[1].stopAll);
}

TEST_F(MusicManagerTest, StackingsASecondApartRestartFiveSecondsAfterTheSeriesBegan) {
    for (int second = 0; second <= 10; ++second) stackAt(second);
    const std::vector<std::string> expected = {
        "music/score1.mp3", "music/score2.mp3", "music/score3.mp3", "music/score4.mp3",
        "music/score5.mp3",  // T .. T+4
        "music/score1.mp3", "music/score2.mp3", "music/score3.mp3", "music/score4.mp3",
        "music/score5.mp3",  // new series at T+5
        "music/score1.mp3",  // and at T+10
    };
    EXPECT_EQ(files(), expected);
}

TEST_F(MusicManagerTest, StackingsInOneSecondClimbAllTenAndWrapAround) {
    for (int i = 0; i < 12; ++i) stackAt(0.5);
    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i) expected.push_back("music/score" + std::to_string(i) + ".mp3");
    expected.push_back("music/score1.mp3");
    expected.push_back("music/score2.mp3");
    EXPECT_EQ(files(), expected);
}

TEST_F(MusicManagerTest, TheSeriesStartIsNotMovedByLaterStackings) {
    // 4.9 s after the start still climbs; 5.0 s after the start begins again, though the
    // previous stacking was less than a second before.
    stackAt(0);
    stackAt(4.9);
    stackAt(5.0);
    const std::vector<std::string> expected = {"music/score1.mp3", "music/score2.mp3", "music/score1.mp3"};
    EXPECT_EQ(files(), expected);
}

}  // namespace
}  // namespace data_test
