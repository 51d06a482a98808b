#include "engine/audio/AudioPlayer.h"

namespace engine {

namespace {

std::unique_ptr<AudioPlayer>& currentPlayer() {
    // Until a host installs a real backend, sounds are only recorded: the
    // headless runner and the tests must never need a sound device.
    static std::unique_ptr<AudioPlayer> player = std::make_unique<RecordingAudioPlayer>();
    return player;
}

}  // namespace

AudioPlayer& AudioPlayer::getInstance() { return *currentPlayer(); }

void AudioPlayer::setInstance(std::unique_ptr<AudioPlayer> player) {
    // Null puts the recording backend back, so getInstance() always has a player.
    currentPlayer() = player ? std::move(player) : std::make_unique<RecordingAudioPlayer>();
}

unsigned RecordingAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    _requests.push_back(AudioRequest{file, loop, pitch, pan, gain, false});
    return _nextId++;
}

void RecordingAudioPlayer::stopAllEffects() {
    AudioRequest stop;
    stop.stopAll = true;
    _requests.push_back(stop);
}

std::vector<AudioRequest> RecordingAudioPlayer::takeRequests() {
    std::vector<AudioRequest> fresh(_requests.begin() + static_cast<std::ptrdiff_t>(_taken), _requests.end());
    _taken = _requests.size();
    return fresh;
}

}  // namespace engine
