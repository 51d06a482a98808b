// A particle emitter read from a .plist file (our XML property list keys, see
// docs/formats.md). With the grouped position type the particles move with
// the emitter. With auto-remove on, it removes itself from its parent once it
// has stopped emitting and its last particle died. A missing or malformed file
// logs one line and yields null.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
  public:
    enum class PositionType { Free, Grouped };
    // What a file may ask for, far above any effect of ours (40 particles of 36 points): a
    // particle at most 256 points wide, and few enough that a frame's drawing and memory stay bounded.
    // Larger values are cut to these, with one log line.
    static constexpr float kMaxParticleSize = 256;
    static constexpr size_t kMaxParticles = 500;

    static ParticleSystem* create(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);
    ~ParticleSystem() override;

    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemove = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    bool isActive() const;
    size_t getParticleCount() const;
    void stopSystem();
    void resetSystem();

    void draw(Renderer& renderer, const DrawState& state) override;
    const char* typeName() const override { return "ParticleSystem"; }
    std::string imageFile() const override { return _file; }

  protected:
    ParticleSystem();

  private:
    struct Config;
    struct Particle;
    void update(float dt);
    void emitFor(float dt);
    void emitParticle();
    void ageParticles(float dt);

    std::string _file;
    std::unique_ptr<Config> _config;
    std::vector<Particle>* _particles = nullptr;
    PositionType _positionType = PositionType::Free;
    bool _autoRemove = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    bool _active = true;
};

}  // namespace engine
