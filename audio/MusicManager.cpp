/*
 * Turns game events into sound files: the one-line operations pass a fixed path to playEffect,
 * which drops the request while the sound switch is off. The stacking sound instead picks its path
 * from the list built by init, using a position and a series start time kept between calls.
 */
#include "audio/MusicManager.h"

#include "data/DataManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"

namespace {

// A stacking this many seconds or more after the series began starts a new series.
constexpr int kSeriesSeconds = 5;

bool soundOn() { return DataManager::getInstance()->getMusicSwitch(); }

}  // namespace

MusicManager* MusicManager::getInstance() {
    static MusicManager* instance = [] {
        auto* created = new MusicManager();
        created->init();
        return created;
    }();
    return instance;
}

// Clearing first keeps a repeated call from doubling the list; position 0 holds score1, position 9
// score10.
bool MusicManager::init() {
    _dieJiaMusic.clear();
    for (int i = 1; i <= 10; ++i) _dieJiaMusic.push_back("music/score" + std::to_string(i) + ".mp3");
    return true;
}

void MusicManager::resetForTests() {
    _dieJiaIndex = 0;
    _dieJiaStartTime = 0;
}

void MusicManager::playEffect(const std::string& file, bool loop) {
    if (!soundOn()) return;
    engine::AudioPlayer::getInstance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void MusicManager::playFaPai() { playEffect("music/deal.mp3", true); }

void MusicManager::stopFanPaiMusic() {
    if (!soundOn()) return;
    engine::AudioPlayer::getInstance().stopAllEffects();
}

void MusicManager::playShouFanPai() { playEffect("music/flingcard1.mp3"); }
void MusicManager::playFanPai() { playEffect("music/card_serve.mp3"); }
void MusicManager::playCuoWu() { playEffect("music/error.mp3"); }
void MusicManager::playAnNiu() { playEffect("music/illegal.mp3"); }
void MusicManager::playJieShu1() { playEffect("music/crown_appear.mp3"); }
void MusicManager::playJieShu2() { playEffect("music/trophy_earned.mp3"); }

// The window is measured from the first stacking, not the latest: calls at seconds 100, 102 and
// 104 play score1, score2 and score3, and one at 105 restarts at score1. An eleventh call inside
// the window wraps to score1 but keeps the start time. The position advances even with sound off,
// since only playEffect checks the switch.
void MusicManager::playDieJia() {
    if (_dieJiaMusic.empty()) return;
    const int64_t now = DataManager::getInstance()->getCurSystemTime();
    if (now - _dieJiaStartTime >= kSeriesSeconds) {
        _dieJiaIndex = 0;
        _dieJiaStartTime = now;
    } else if (++_dieJiaIndex >= static_cast<int>(_dieJiaMusic.size())) {
        _dieJiaIndex = 0;
    }
    const std::string& file = _dieJiaMusic[_dieJiaIndex];
    playEffect(file);
    engine::log("music:%s", file.c_str());
}
