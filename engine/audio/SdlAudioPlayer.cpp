// The SDL_mixer backend of AudioPlayer. Effects are decoded on first use and
// kept for the life of the player, one copy per (file, pitch); a file that
// cannot be loaded is remembered too, so it logs once and then stays silent.
// Without a sound device every request is only recorded.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/PitchResampler.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

constexpr int kMixChannels = 32;
constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024;
// Pitches closer than this share one resampled copy.
constexpr float kPitchStep = 1.0f / 1000;

// One decoded effect. A resampled chunk plays from `samples`, which it does not own.
struct Sound {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> samples;

    ~Sound() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

class SdlAudioPlayer : public AudioPlayer {
  public:
    SdlAudioPlayer() { _open = openDevice(); }
    ~SdlAudioPlayer() override;

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

  private:
    bool openDevice();
    Sound* sound(const std::string& file, int pitchKey);
    Sound* loadFile(const std::string& file);
    std::unique_ptr<Sound> resampled(const Sound& original, float pitch);
    int freeChannel() const;

    bool _open = false;
    RecordingAudioPlayer _silent;  // stands in when there is no device
    std::map<std::pair<std::string, int>, std::unique_ptr<Sound>> _sounds;
};

bool SdlAudioPlayer::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AUDIO: no sound device (%s); effects are silent", SDL_GetError());
        return false;
    }
    // MP3 support may also be built in; a failure here only matters if an MP3 then fails to load.
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        log("AUDIO: no sound device (%s); effects are silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    return true;
}

SdlAudioPlayer::~SdlAudioPlayer() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    _sounds.clear();  // chunks go before the device
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Sound* SdlAudioPlayer::loadFile(const std::string& file) {
    auto loaded = std::make_unique<Sound>();
    // Read through FileUtils, which opens only regular files: a FIFO in a
    // sound's place must not block the game thread.
    std::optional<std::string> bytes = FileUtils::getContents(file);
    if (bytes && bytes->size() <= size_t(INT32_MAX))
        loaded->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
    if (!loaded->chunk)
        log("AUDIO: cannot load '%s' (%s)", file.c_str(), bytes ? Mix_GetError() : "not a readable file");
    Sound* result = loaded.get();
    _sounds[{file, 1000}] = std::move(loaded);
    return result;
}

std::unique_ptr<Sound> SdlAudioPlayer::resampled(const Sound& original, float pitch) {
    auto copy = std::make_unique<Sound>();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    copy->samples = resampleForPitch(original.chunk->abuf, original.chunk->alen, format, channels, pitch);
    copy->chunk = Mix_QuickLoad_RAW(copy->samples.data(), static_cast<Uint32>(copy->samples.size()));
    return copy;
}

Sound* SdlAudioPlayer::sound(const std::string& file, int pitchKey) {
    auto found = _sounds.find({file, pitchKey});
    if (found != _sounds.end()) return found->second.get();
    auto original = _sounds.find({file, 1000});
    Sound* base = original != _sounds.end() ? original->second.get() : loadFile(file);
    if (pitchKey == 1000 || !base->chunk) return base;
    auto& slot = _sounds[{file, pitchKey}];
    slot = resampled(*base, pitchKey * kPitchStep);
    return slot.get();
}

int SdlAudioPlayer::freeChannel() const {
    for (int channel = 0; channel < kMixChannels; ++channel) {
        if (!Mix_Playing(channel)) return channel;
    }
    // All busy: the oldest effect gives way.
    int oldest = Mix_GroupOldest(-1);
    return oldest >= 0 ? oldest : 0;
}

unsigned SdlAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!_open) return _silent.playEffect(file, loop, pitch, pan, gain);
    if (!std::isfinite(pitch) || pitch <= 0) pitch = 1;
    const int pitchKey = std::max(1, static_cast<int>(std::lround(pitch / kPitchStep)));
    Sound* effect = sound(file, pitchKey);
    if (!effect || !effect->chunk) return 0;

    const int channel = freeChannel();
    Mix_HaltChannel(channel);
    // Volume and panning belong to the channel, not the shared chunk: set them before it starts.
    const float volume = std::clamp(std::isfinite(gain) ? gain : 1.0f, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    const float balance = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * (balance > 0 ? 1 - balance : 1)));
    const auto right = static_cast<Uint8>(std::lround(255 * (balance < 0 ? 1 + balance : 1)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, effect->chunk, loop ? -1 : 0) < 0) return 0;
    return static_cast<unsigned>(channel) + 1;
}

void SdlAudioPlayer::stopAllEffects() {
    if (!_open) {
        _silent.stopAllEffects();
        return;
    }
    Mix_HaltChannel(-1);
}

}  // namespace

std::unique_ptr<AudioPlayer> createSdlAudioPlayer() { return std::make_unique<SdlAudioPlayer>(); }

}  // namespace engine
