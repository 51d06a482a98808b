// Sound effects: play a file (loop, pitch, pan, gain) and stop all. The
// desktop uses the SDL_mixer backend; the headless runner and the tests use
// the recording backend, which plays nothing and keeps the requests. Without
// a sound device the SDL backend logs once and goes on silently.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioRequest {
    std::string file;  // empty for a stop-all
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    bool stopAll = false;
};

class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;
    // The current backend (the recording one until a host installs another).
    static AudioPlayer& getInstance();
    static void setInstance(std::unique_ptr<AudioPlayer> player);

    // Returns an id for the playing effect, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopAllEffects() = 0;
};

class RecordingAudioPlayer : public AudioPlayer {
  public:
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    const std::vector<AudioRequest>& requests() const { return _requests; }
    // The requests since the last take (the scene dump's "audio").
    std::vector<AudioRequest> takeRequests();

  private:
    std::vector<AudioRequest> _requests;
    size_t _taken = 0;
    unsigned _nextId = 1;
};

// The SDL_mixer backend; made by the desktop host.
std::unique_ptr<AudioPlayer> createSdlAudioPlayer();

}  // namespace engine
