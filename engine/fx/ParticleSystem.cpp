/*
 * Loads an emitter description from a property list, then simulates and draws its particles frame
 * by frame. The XML becomes a PlistDict, ConfigReader checks the kinds of its values, and
 * initWithFile stores the result as a Config before resetSystem starts the timer. Each tick of
 * update ages the live particles, emits new ones while the system is active and, if auto-remove is
 * on, detaches a finished system from its parent. draw changes no particle; it turns their current
 * state into textured squares. Until a Config is stored, update and draw return at once.
 */
#include "engine/fx/ParticleSystem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Device.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// The same key must serve isScheduled and schedule, or resetSystem could not tell that the timer
// already runs.
const char* const kUpdateKey = "ParticleSystem::update";

// Channels run from 0 to 1 and default to opaque white. Values from a file may lie outside that
// range until emitParticle clamps them.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

using PlistValue = std::variant<double, bool, std::string>;
using PlistDict = std::map<std::string, PlistValue>;

// Reads the top-level <dict> of a property list into key -> value; a
// problem (no dict, a key without a value, a value of an unknown kind)
// comes back as text for the log line.
std::optional<PlistDict> readPlistDict(const std::string& text, std::string* problem) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        *problem = std::string("not valid XML: ") + document.ErrorStr();
        return std::nullopt;
    }
    const tinyxml2::XMLElement* plist = document.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) {
        *problem = "no <plist><dict>";
        return std::nullopt;
    }
    PlistDict values;
    // Keys and values are siblings, so the loop takes them in pairs: the body reads the element
    // after the key and the step moves on from that value. A key listed twice keeps its last
    // value.
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::string(key->Name()) != "key" || !key->GetText()) {
            *problem = std::string("expected <key>, found <") + key->Name() + ">";
            return std::nullopt;
        }
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (!value) {
            *problem = std::string("key '") + key->GetText() + "' has no value";
            return std::nullopt;
        }
        std::string kind = value->Name();
        if (kind == "real" || kind == "integer") {
            double number = 0;
            if (value->QueryDoubleText(&number) != tinyxml2::XML_SUCCESS) {
                *problem = std::string("key '") + key->GetText() + "' is not a number";
                return std::nullopt;
            }
            values[key->GetText()] = number;
        } else if (kind == "true" || kind == "false") {
            values[key->GetText()] = (kind == "true");
        } else if (kind == "string") {
            // An empty <string/> has no text node, so GetText gives null and is read as "". The
            // explicit std::string matters: under the older variant rules a bare const char*
            // converts to bool.
            values[key->GetText()] = std::string(value->GetText() ? value->GetText() : "");
        } else {
            *problem = std::string("key '") + key->GetText() + "' has a value of kind <" + kind + ">";
            return std::nullopt;
        }
        // Leaves the cursor on the value, so that the loop's NextSiblingElement lands on the next
        // key.
        key = value;
    }
    return values;
}

}  // namespace

// The checked form of the file. Sizes and the particle cap are already limited here, while
// colours, lives and speeds are stored as read and get their limits in emitParticle.
struct ParticleSystem::Config {
    // In seconds; a negative duration means emission goes on until stopSystem is called.
    float duration = -1;
    float emissionRate = 0;
    size_t maxParticles = 0;
    float life = 1, lifeVariance = 0;
    float speed = 0, speedVariance = 0;
    float angle = 0, angleVariance = 0;
    Vec2 gravity;
    Vec2 sourceVariance;
    float startSize = 0, startSizeVariance = 0, finishSize = 0;
    Rgba startColor, finishColor;
    std::string textureFile;
    std::shared_ptr<Texture> texture;
    bool additive = false;
};

// Size and colour change at fixed rates worked out at birth, so ageing needs nothing from the
// Config but gravity. The position carries no mark of its space: choose the position type before
// particles exist, or live ones are read in the wrong space.
struct ParticleSystem::Particle {
    Vec2 position;  // emitter space (grouped) or world space (free)
    Vec2 velocity;
    float lifeLeft = 0;
    float size = 0, sizePerSecond = 0;
    Rgba color, colorPerSecond;
};

namespace {

// Copies the known keys into the config; a known key of the wrong kind is an error.
class ConfigReader {
  public:
    explicit ConfigReader(const PlistDict& values) : _values(values) {}
    const std::string& problem() const { return _problem; }

    // A missing key is no error and gives the fallback. A present one must be a finite number that
    // fits a float, because narrowing a larger double is undefined behaviour; NaN and infinity
    // fail here too.
    float number(const char* key, float fallback) {
        auto found = _values.find(key);
        if (found == _values.end()) return fallback;
        const double* value = std::get_if<double>(&found->second);
        if (value && std::isfinite(*value) && std::fabs(*value) <= std::numeric_limits<float>::max()) {
            return static_cast<float>(*value);
        }
        complain(key, "a finite number");
        return fallback;
    }
    // Takes <true/> and <false/> as well as numbers, where 0 is false and anything else true.
    bool flag(const char* key, bool fallback) {
        auto found = _values.find(key);
        if (found == _values.end()) return fallback;
        if (const bool* value = std::get_if<bool>(&found->second)) return *value;
        if (const double* value = std::get_if<double>(&found->second)) return *value != 0;
        complain(key, "true or false");
        return fallback;
    }
    std::string text(const char* key) {
        auto found = _values.find(key);
        if (found == _values.end()) return "";
        if (const std::string* value = std::get_if<std::string>(&found->second)) return *value;
        complain(key, "a string");
        return "";
    }
    bool has(const char* key) const { return _values.count(key) != 0; }

  private:
    // Keeps the first complaint only. Reading goes on with fallbacks, and initWithFile checks
    // problem() once after the last key.
    void complain(const char* key, const char* kind) {
        if (_problem.empty()) _problem = std::string("key '") + key + "' must be " + kind;
    }
    const PlistDict& _values;
    std::string _problem;
};

// Spreads a value around its base: base 90 with variance 10 gives 85 when the random factor is
// -0.5. The sign of the variance makes no difference to the range.
float varied(float base, float variance) { return base + variance * randomMinus1To1(); }

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float clampSize(float size) { return std::clamp(size, 0.0f, ParticleSystem::kMaxParticleSize); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return initAndAutorelease(new (std::nothrow) ParticleSystem(), &ParticleSystem::initWithFile, plistFile);
}

// The vector is owned through a raw pointer: created here, deleted in the destructor and never
// replaced, so the methods use it without a null check.
ParticleSystem::ParticleSystem() : _particles(new std::vector<Particle>()) {}

ParticleSystem::~ParticleSystem() {
    // The timer's lambda captures this, so it must be gone before the object is.
    unscheduleAllCallbacks();
    delete _particles;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    _file = plistFile;
    std::optional<std::string> text = FileUtils::getContents(plistFile);
    if (!text) {
        engine::log("PARTICLE: cannot read '%s'", plistFile.c_str());
        return false;
    }
    std::string problem;
    std::optional<PlistDict> values = readPlistDict(*text, &problem);
    if (!values) {
        engine::log("PARTICLE: '%s' is malformed (%s)", plistFile.c_str(), problem.c_str());
        return false;
    }
    ConfigReader reader(*values);
    if (!reader.has("maxParticles") || !reader.has("particleLifespan")) {
        engine::log("PARTICLE: '%s' is malformed (it needs maxParticles and particleLifespan)",
                    plistFile.c_str());
        return false;
    }
    auto config = std::make_unique<Config>();
    config->duration = reader.number("duration", -1);
    const float maxParticles = reader.number("maxParticles", 0);
    // Clamp before the cast, since turning a negative float into size_t is undefined. Fractions
    // are cut: 40.7 gives 40.
    config->maxParticles =
        static_cast<size_t>(std::clamp(maxParticles, 0.0f, static_cast<float>(kMaxParticles)));
    config->life = reader.number("particleLifespan", 1);
    config->lifeVariance = reader.number("particleLifespanVariance", 0);
    // Without a rate the emitter keeps the cap filled: one lifetime's worth per lifetime.
    float fillRate = config->life > 0 ? static_cast<float>(config->maxParticles) / config->life : 0;
    // The fallback holds the count steady: 40 particles that live 2 s give 20 per second, and 20 *
    // 2 = 40 alive at once.
    config->emissionRate = reader.number("emissionRate", fillRate);
    config->speed = reader.number("speed", 0);
    config->speedVariance = reader.number("speedVariance", 0);
    config->angle = reader.number("angle", 0);
    config->angleVariance = reader.number("angleVariance", 0);
    config->gravity = Vec2(reader.number("gravityX", 0), reader.number("gravityY", 0));
    config->sourceVariance =
        Vec2(reader.number("sourcePositionVariancex", 0), reader.number("sourcePositionVariancey", 0));
    config->startSize = reader.number("startParticleSize", 0);
    config->startSizeVariance = reader.number("startParticleSizeVariance", 0);
    // Without a finish size the start size is used, so a particle with no size variance keeps its
    // width for life.
    config->finishSize = reader.number("finishParticleSize", config->startSize);
    // Must be worked out from the raw values, before the clamps below hide the excess. Start size
    // 200 with variance 100 can reach 300, which is over 256 and counts as oversized.
    const bool oversized =
        maxParticles > static_cast<float>(kMaxParticles) ||
        std::max({config->startSize, config->finishSize,
                  config->startSize + std::fabs(config->startSizeVariance)}) > kMaxParticleSize;
    config->startSize = clampSize(config->startSize);
    config->startSizeVariance = std::min(std::fabs(config->startSizeVariance), kMaxParticleSize);
    config->finishSize = clampSize(config->finishSize);
    config->startColor = {reader.number("startColorRed", 1), reader.number("startColorGreen", 1),
                          reader.number("startColorBlue", 1), reader.number("startColorAlpha", 1)};
    config->finishColor = {reader.number("finishColorRed", 1), reader.number("finishColorGreen", 1),
                           reader.number("finishColorBlue", 1), reader.number("finishColorAlpha", 1)};
    config->textureFile = reader.text("textureFileName");
    config->additive = reader.flag("blendAdditive", false);
    if (!reader.problem().empty()) {
        engine::log("PARTICLE: '%s' is malformed (%s)", plistFile.c_str(), reader.problem().c_str());
        return false;
    }
    // Comes after the problem check, so a rejected file logs its error without this notice.
    if (oversized) {
        engine::log("PARTICLE: '%s' asks for more than %zu particles or particles wider than %g; cut to that",
                    plistFile.c_str(), kMaxParticles, static_cast<double>(kMaxParticleSize));
    }
    // A missing picture logs its own line; the system still keeps its timing.
    if (!config->textureFile.empty()) config->texture = TextureCache::getInstance().load(config->textureFile);
    _config = std::move(config);
    resetSystem();
    return true;
}

bool ParticleSystem::isActive() const { return _active; }

size_t ParticleSystem::getParticleCount() const { return _particles->size(); }

// Ends emission only; live particles go on ageing until they die. The counter is cleared so that
// no part of a particle is left over.
void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0;
}

// Starts from nothing: live particles vanish at once, and the clock for the duration begins again.
// It may be called on a running, stopped or removed system.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles->clear();
    markDirty();
    // A removal with cleanup stopped the timer; a restarted system needs it again.
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, kUpdateKey, 0);
}

void ParticleSystem::update(float dt) {
    if (!_config) return;
    // Noted before ageing, so that the frame in which the last particle dies is still marked dirty
    // and its picture is wiped.
    bool hadParticles = !_particles->empty();
    // Age first: the places freed by particles that died this frame can be
    // refilled at once, so a full system stays at its cap.
    ageParticles(dt);
    if (_active) emitFor(dt);
    if (hadParticles || !_particles->empty()) markDirty();
    // Waits for the last particle as well as the end of emission. Without a parent there is
    // nothing to leave, so the check simply repeats on the next tick.
    if (_autoRemove && !_active && _particles->empty() && getParent()) {
        // The parent may hold the last reference: keep this object alive until
        // the frame's pool drains, since the scheduler is still running our timer.
        retain();
        removeFromParent();
        autorelease();
    }
}

// Carries fractions of a particle from frame to frame: at 30 per second and a dt of 1/60 the
// counter grows by 0.5, so a particle appears every second frame. While the system is full the
// counter does not grow.
void ParticleSystem::emitFor(float dt) {
    const Config& config = *_config;
    _elapsed += dt;
    if (config.emissionRate > 0 && _particles->size() < config.maxParticles) {
        _emitCounter += dt * config.emissionRate;
        // A counter of 2.5 emits two and keeps 0.5. The cap is also what ends the loop at a huge
        // rate, where subtracting 1 from a large float may change nothing.
        while (_emitCounter >= 1 && _particles->size() < config.maxParticles) {
            emitParticle();
            _emitCounter -= 1;
        }
    }
    // A full system does not bank emissions for later.
    if (_particles->size() >= config.maxParticles) _emitCounter = std::min(_emitCounter, 1.0f);
    // Tested after emitting, so the last frame still gives its particles; a duration of 0
    // therefore emits for exactly one update.
    if (config.duration >= 0 && _elapsed >= config.duration) stopSystem();
}

// The caller has checked the cap. Needs a stored Config.
void ParticleSystem::emitParticle() {
    const Config& config = *_config;
    Particle particle;
    Vec2 local(config.sourceVariance.x * randomMinus1To1(), config.sourceVariance.y * randomMinus1To1());
    // A free particle is fixed in world space at birth, so later moves of the emitter do not drag
    // it along.
    particle.position = _positionType == PositionType::Free ? convertToWorldSpace(local) : local;
    float radians = varied(config.angle, config.angleVariance) * kPi / 180;
    float speed = varied(config.speed, config.speedVariance);
    particle.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
    // The floor keeps the divisions below away from zero and negative lives: life 1 with variance
    // 1.5 could otherwise come out as -0.5.
    particle.lifeLeft = std::max(0.001f, varied(config.life, config.lifeVariance));
    particle.size = clampSize(varied(config.startSize, config.startSizeVariance));
    // From size 36 to 0 over 2 s is -18 per second. The varied start size is used, so every
    // particle heads for the same finish size.
    particle.sizePerSecond = (config.finishSize - particle.size) / particle.lifeLeft;
    particle.color = {clamp01(config.startColor.r), clamp01(config.startColor.g),
                      clamp01(config.startColor.b), clamp01(config.startColor.a)};
    // Both ends are clamped before the rate is taken; a finish alpha of 3 would otherwise make the
    // particle fade at the wrong pace.
    Rgba finish{clamp01(config.finishColor.r), clamp01(config.finishColor.g), clamp01(config.finishColor.b),
                clamp01(config.finishColor.a)};
    float life = particle.lifeLeft;
    particle.colorPerSecond = {(finish.r - particle.color.r) / life, (finish.g - particle.color.g) / life,
                               (finish.b - particle.color.b) / life, (finish.a - particle.color.a) / life};
    _particles->push_back(particle);
}

void ParticleSystem::ageParticles(float dt) {
    const Vec2 gravity = _config->gravity;
    std::vector<Particle>& particles = *_particles;
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.lifeLeft -= dt;
        if (p.lifeLeft <= 0) {
            // Fills the gap with the last particle instead of shifting the rest: when B dies in A
            // B C D, the vector becomes A D C. The index stays put so that D is aged in this pass
            // too. Order is not kept, and p must not be used after the pop.
            particles[i] = particles.back();
            particles.pop_back();
            continue;
        }
        // Velocity changes before position, so gravity acts within the same step: from rest, -100
        // over 0.1 s gives a velocity of -10 and a move of -1.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.size = clampSize(p.size + p.sizePerSecond * dt);
        p.color = {clamp01(p.color.r + p.colorPerSecond.r * dt), clamp01(p.color.g + p.colorPerSecond.g * dt),
                   clamp01(p.color.b + p.colorPerSecond.b * dt),
                   clamp01(p.color.a + p.colorPerSecond.a * dt)};
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
    if (!_config || !_config->texture || _particles->empty()) return;
    DrawState particleState = state;
    // Free particles live in world space: map them back through this node
    // so the renderer's node-to-window transform still applies.
    if (_positionType == PositionType::Free) {
        particleState.transform = state.transform.concat(nodeToWorldTransform().inverted());
    }
    for (const Particle& p : *_particles) {
        // The node's opacity scales the particle's alpha: 255 * 0.5 = 127.5 rounds to 128. Alpha
        // stays within 0 to 1, so the result fits a byte.
        particleState.opacity = static_cast<uint8_t>(std::lround(state.opacity * p.color.a));
        // A particle flung to infinity by a hostile speed or gravity has no place to be drawn.
        if (particleState.opacity == 0 || p.size <= 0 || !std::isfinite(p.position.x) ||
            !std::isfinite(p.position.y))
            continue;
        particleState.color = Color3B(static_cast<uint8_t>(std::lround(state.color.r * p.color.r)),
                                      static_cast<uint8_t>(std::lround(state.color.g * p.color.g)),
                                      static_cast<uint8_t>(std::lround(state.color.b * p.color.b)));
        // The position is the centre: size 36 at (100, 50) gives a square with its origin at (82,
        // 32).
        Rect rect(p.position.x - p.size / 2, p.position.y - p.size / 2, p.size, p.size);
        renderer.drawTexture(*_config->texture, rect, particleState, _config->additive);
    }
}

}  // namespace engine
