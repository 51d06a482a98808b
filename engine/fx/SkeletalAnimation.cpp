/*
 * Loads skeleton files into a cache and plays their movements by posing one sprite per bone.
 * addFile parses the JSON into a SkeletonData that is constant from then on and shared by the
 * nodes built from it, so a file must be loaded before an animation of its name can be created.
 * play picks a movement and starts the timer; update then advances _time, applyPose turns that
 * time into sprite properties, and notify reports ends and loops. The callback may change the
 * playback state, so update checks that state again after each loop event.
 */
#include "engine/fx/SkeletalAnimation.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/scene/DumpFields.h"
#include "engine/scene/Sprite.h"

namespace engine {

// The defaults stand for fields that a key leaves out, so a key with only a time means an
// unscaled, unturned, opaque bone at the origin. Nothing is inherited from the key before.
struct BonePose {
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees clockwise
    float opacity = 255;
};

// The time t is in seconds from the start of the movement, the same clock as _time and duration.
struct BoneKey {
    float t = 0;
    BonePose pose;
};

struct BoneData {
    std::string name;
    std::string image;
    int z = 0;
};

struct MovementData {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::map<std::string, std::vector<BoneKey>> tracks;  // by bone name, keys sorted by t
};

// The name inside the file is what animations are looked up by; the cache itself is keyed by path.
struct SkeletonData {
    std::string name;
    std::vector<BoneData> bones;
    std::map<std::string, MovementData> movements;
};

namespace {

const char* const kUpdateKey = "SkeletalAnimation::update";
// Frame times summed in float drift by a few microseconds; an end reached
// within this margin counts as reached, so a 1.5 s movement ends on frame 90.
constexpr float kEndTolerance = 1e-4f;

using Value = rapidjson::Value;

// Reads the data file's JSON; the first problem is kept for the log line.
class SkeletonParser {
  public:
    std::optional<SkeletonData> parse(const Value& root);
    const std::string& problem() const { return _problem; }

  private:
    // Returns false so that a reader can record the problem and leave in one statement; fail does
    // the same for functions that return an optional.
    bool reject(const std::string& what) {
        if (_problem.empty()) _problem = what;
        return false;
    }
    std::nullopt_t fail(const std::string& what) {
        reject(what);
        return std::nullopt;
    }
    bool readBones(const Value& bones, SkeletonData* data);
    bool readMovement(const Value& object, const SkeletonData& data, MovementData* movement);
    bool readKey(const Value& object, BoneKey* key);
    bool optionalNumber(const Value& object, const char* field, float* out);

    std::string _problem;
};

// Expects an object, since HasMember may not be called on other kinds of value. The member test
// must come first: operator[] on a missing member is an assertion failure in rapidjson. Empty
// strings count as missing.
bool isString(const Value& object, const char* field) {
    return object.HasMember(field) && object[field].IsString() && object[field].GetStringLength() > 0;
}

std::optional<SkeletonData> SkeletonParser::parse(const Value& root) {
    if (!root.IsObject()) return fail("the root is not an object");
    if (!isString(root, "name")) return fail("'name' must be a non-empty string");
    if (!root.HasMember("bones") || !root["bones"].IsArray()) return fail("'bones' must be an array");
    if (!root.HasMember("movements") || !root["movements"].IsArray()) {
        return fail("'movements' must be an array");
    }
    SkeletonData data;
    data.name = root["name"].GetString();
    // Bones must be read before movements, because readMovement checks each track against
    // data.bones. The reader has already recorded the problem, so no new text is needed on
    // failure.
    if (!readBones(root["bones"], &data)) return std::nullopt;
    for (const Value& object : root["movements"].GetArray()) {
        MovementData movement;
        if (!readMovement(object, data, &movement)) return std::nullopt;
        std::string name = movement.name;
        // Two movements of the same name do not clash; the later one in the file replaces the
        // earlier.
        data.movements[name] = std::move(movement);
    }
    return data;
}

bool SkeletonParser::readBones(const Value& bones, SkeletonData* data) {
    for (const Value& object : bones.GetArray()) {
        if (!object.IsObject() || !isString(object, "name") || !isString(object, "image")) {
            return reject("every bone needs a 'name' and an 'image'");
        }
        BoneData bone{object["name"].GetString(), object["image"].GetString(), 0};
        if (object.HasMember("z")) {
            // rapidjson keeps integers and doubles apart, so 1.0 is refused here just as 1.5 is.
            if (!object["z"].IsInt()) return reject("bone '" + bone.name + "': 'z' must be an integer");
            bone.z = object["z"].GetInt();
        }
        data->bones.push_back(std::move(bone));
    }
    return true;
}

bool SkeletonParser::readMovement(const Value& object, const SkeletonData& data, MovementData* movement) {
    if (!object.IsObject() || !isString(object, "name")) return reject("every movement needs a 'name'");
    movement->name = object["name"].GetString();
    const std::string where = "movement '" + movement->name + "': ";
    // Zero is allowed and gives a movement that ends on its first update.
    if (!object.HasMember("duration") || !object["duration"].IsNumber() ||
        object["duration"].GetFloat() < 0) {
        return reject(where + "'duration' must be a number of seconds");
    }
    movement->duration = object["duration"].GetFloat();
    if (object.HasMember("loop")) {
        if (!object["loop"].IsBool()) return reject(where + "'loop' must be true or false");
        movement->loop = object["loop"].GetBool();
    }
    // A movement without tracks is valid: it still takes its time and sends its events, but
    // applyPose hides all the bones.
    if (!object.HasMember("tracks")) return true;
    if (!object["tracks"].IsArray()) return reject(where + "'tracks' must be an array");
    for (const Value& track : object["tracks"].GetArray()) {
        if (!track.IsObject() || !isString(track, "bone"))
            return reject(where + "every track needs a 'bone'");
        std::string bone = track["bone"].GetString();
        bool known = std::any_of(data.bones.begin(), data.bones.end(),
                                 [&](const BoneData& b) { return b.name == bone; });
        if (!known) return reject(where + "track of unknown bone '" + bone + "'");
        if (!track.HasMember("keys") || !track["keys"].IsArray())
            return reject(where + "'keys' must be an array");
        // Tracks that name the same bone add to one list, which is sorted again after each of
        // them. An empty 'keys' array leaves an empty list behind, which applyPose has to test
        // for.
        std::vector<BoneKey>& keys = movement->tracks[bone];
        for (const Value& keyObject : track["keys"].GetArray()) {
            BoneKey key;
            if (!readKey(keyObject, &key)) return reject(where + "bone '" + bone + "': " + _problem);
            keys.push_back(key);
        }
        // poseAt needs ascending times. The sort is stable so that keys with equal times keep
        // their file order, which lets a file write a jump: with x = 0 and then x = 50 both at t =
        // 1, the bone glides to 0 and continues from 50.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const BoneKey& a, const BoneKey& b) { return a.t < b.t; });
    }
    return true;
}

// A missing field is a success and leaves *out alone, so the default from BonePose stays.
bool SkeletonParser::optionalNumber(const Value& object, const char* field, float* out) {
    if (!object.HasMember(field)) return true;
    if (!object[field].IsNumber()) return reject(std::string("'") + field + "' must be a number");
    *out = object[field].GetFloat();
    return true;
}

bool SkeletonParser::readKey(const Value& object, BoneKey* key) {
    if (!object.IsObject() || !object.HasMember("t") || !object["t"].IsNumber()) {
        return reject("every key needs a time 't'");
    }
    key->t = object["t"].GetFloat();
    BonePose& pose = key->pose;
    return optionalNumber(object, "x", &pose.x) && optionalNumber(object, "y", &pose.y) &&
           optionalNumber(object, "scaleX", &pose.scaleX) && optionalNumber(object, "scaleY", &pose.scaleY) &&
           optionalNumber(object, "rotation", &pose.rotation) &&
           optionalNumber(object, "opacity", &pose.opacity);
}

float mix(float from, float to, float amount) { return from + (to - from) * amount; }

// The pose at `time`: before the first key its values, after the last the last's.
BonePose poseAt(const std::vector<BoneKey>& keys, float time) {
    // The list must not be empty, as front() would then be undefined; applyPose checks this before
    // calling.
    if (time <= keys.front().t) return keys.front().pose;
    if (time >= keys.back().t) return keys.back().pose;
    // The two returns above leave a time strictly between the first and last keys, so the first
    // later key is neither begin() nor end(), and both it and the one before it can be read.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const BoneKey& key) { return t < key.t; });
    const BoneKey& after = *next;
    const BoneKey& before = *(next - 1);
    float span = after.t - before.t;
    // With keys at 0.5 (x = 10) and 1.5 (x = 30), time 1.0 gives amount 0.5 and x = 20.
    float amount = span > 0 ? (time - before.t) / span : 1;
    const BonePose& a = before.pose;
    const BonePose& b = after.pose;
    // Every field is mixed as a plain number, rotation too: 350 to 10 turns back through 180,
    // while 350 to 370 goes the short way forward.
    return {mix(a.x, b.x, amount),
            mix(a.y, b.y, amount),
            mix(a.scaleX, b.scaleX, amount),
            mix(a.scaleY, b.scaleY, amount),
            mix(a.rotation, b.rotation, amount),
            mix(a.opacity, b.opacity, amount)};
}

}  // namespace

// --- cache -------------------------------------------------------------------

SkeletalAnimationCache& SkeletalAnimationCache::getInstance() {
    static auto* cache = new SkeletalAnimationCache();  // kept for the life of the process
    return *cache;
}

// A path that is already loaded succeeds without reading the file again; call removeFile first to
// pick up changes. A failure stores nothing, so a later call tries afresh.
bool SkeletalAnimationCache::addFile(const std::string& path) {
    if (_byPath.count(path)) return true;
    std::optional<std::string> text = FileUtils::getContents(path);
    if (!text) {
        engine::log("ANIMATION: cannot read '%s'", path.c_str());
        return false;
    }
    rapidjson::Document document;
    if (JsonError error; !parseJson(*text, document, error)) {
        engine::log("ANIMATION: '%s' is not valid JSON (offset %zu: %s)", path.c_str(), error.offset,
                    error.reason.c_str());
        return false;
    }
    SkeletonParser parser;
    std::optional<SkeletonData> data = parser.parse(document);
    if (!data) {
        engine::log("ANIMATION: '%s' is malformed (%s)", path.c_str(), parser.problem().c_str());
        return false;
    }
    _byPath[path] = std::make_shared<const SkeletonData>(std::move(*data));
    return true;
}

// Animations already created hold their own reference to the data and keep playing; only new
// lookups stop finding it.
void SkeletalAnimationCache::removeFile(const std::string& path) { _byPath.erase(path); }

// A linear search, since the map is keyed by path. If two files carry the same name, the first one
// met in the map wins.
std::shared_ptr<const SkeletonData> SkeletalAnimationCache::find(const std::string& name) const {
    for (const auto& [path, data] : _byPath) {
        if (data->name == name) return data;
    }
    return nullptr;
}

// Lists each image once, in the order the bones first use it; an unknown name gives an empty list.
std::vector<std::string> SkeletalAnimationCache::pictures(const std::string& name) const {
    std::vector<std::string> images;
    if (std::shared_ptr<const SkeletonData> data = find(name)) {
        for (const BoneData& bone : data->bones) {
            if (std::find(images.begin(), images.end(), bone.image) == images.end())
                images.push_back(bone.image);
        }
    }
    return images;
}

// --- animation ---------------------------------------------------------------

SkeletalAnimation* SkeletalAnimation::create(const std::string& name) {
    return initAndAutorelease(new (std::nothrow) SkeletalAnimation(), &SkeletalAnimation::initWithName, name);
}

SkeletalAnimation::SkeletalAnimation() = default;

// The timer's lambda captures this, so it must not outlive the node.
SkeletalAnimation::~SkeletalAnimation() { unscheduleAllCallbacks(); }

bool SkeletalAnimation::initWithName(const std::string& name) {
    _data = SkeletalAnimationCache::getInstance().find(name);
    if (!_data) {
        engine::log("ANIMATION: no loaded animation is named '%s'", name.c_str());
        return false;
    }
    _name = name;
    for (const BoneData& bone : _data->bones) {
        Sprite* sprite = Sprite::create(bone.image);
        // A bone whose sprite cannot be made is left out and the rest still play; applyPose walks
        // _bones, so it never meets the gap.
        if (!sprite) continue;
        sprite->setName(bone.name);
        // Nothing shows until a movement poses the bones.
        sprite->setVisible(false);
        addChild(sprite, bone.z);
        // One sprite is kept per name, so bone names within a skeleton should be unique.
        _bones[bone.name] = sprite;
    }
    return true;
}

bool SkeletalAnimation::hasMovement(const std::string& movement) const {
    return _data && _data->movements.count(movement) != 0;
}

// An unknown movement changes nothing, and whatever was playing goes on. Playing the current
// movement again restarts it from 0.
bool SkeletalAnimation::play(const std::string& movement) {
    if (!hasMovement(movement)) {
        engine::log("ANIMATION: '%s' has no movement '%s'", _name.c_str(), movement.c_str());
        return false;
    }
    _movement = movement;
    _time = 0;
    _playing = true;
    // Poses the bones now, so the first pose shows without waiting for a tick.
    applyPose();
    // A removal with cleanup stopped the timer; playing again needs it back.
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, kUpdateKey, 0);
    return true;
}

// Freezes the bones in their current pose and sends no event. The timer stays scheduled but update
// returns early; play starts over instead of resuming.
void SkeletalAnimation::stop() { _playing = false; }

void SkeletalAnimation::update(float dt) {
    if (!_playing) return;
    // at() cannot miss here: _playing is set only by play, after hasMovement has found the name.
    const MovementData& movement = _data->movements.at(_movement);
    _time += dt;
    if (_time + kEndTolerance < movement.duration) {
        applyPose();
        return;
    }
    // The callback may replace the movement, stop it or remove this node;
    // keep the node alive until the frame's pool drains.
    retain();
    autorelease();
    // A copy, because the callback may call play and overwrite _movement, while the loop below
    // still has to compare against the old name.
    const std::string played = _movement;
    // A looping movement of duration 0 is treated as a single run, since subtracting 0 would never
    // bring _time below the end.
    if (!movement.loop || movement.duration <= 0) {
        // Sets the exact end, so a late frame does not matter to the final pose. _playing is
        // cleared before the callback runs; the other way round, a play called from the callback
        // would be undone.
        _time = movement.duration;
        _playing = false;
        applyPose();
        notify(MovementEvent::Complete, played);
        return;
    }
    // One LoopComplete per loop that ended in this frame.
    while (_playing && _movement == played && _time + kEndTolerance >= movement.duration) {
        // With duration 0.5 and _time 1.2 the loop runs twice, sends two events and leaves 0.2, so
        // no time is lost between loops. The max covers an end reached within the tolerance:
        // 0.49995 - 0.5 would be slightly negative.
        _time = std::max(0.0f, _time - movement.duration);
        applyPose();
        notify(MovementEvent::LoopComplete, played);
    }
}

void SkeletalAnimation::notify(MovementEvent event, const std::string& movement) {
    // A copy runs: the callback may replace or clear itself.
    if (MovementCallback callback = _callback) callback(this, event, movement);
}

// Goes through the sprites and not the tracks, so that bones the movement does not mention are
// dealt with as well.
void SkeletalAnimation::applyPose() {
    auto movement = _data->movements.find(_movement);
    if (movement == _data->movements.end()) return;
    for (auto& [boneName, bone] : _bones) {
        auto track = movement->second.tracks.find(boneName);
        if (track == movement->second.tracks.end() || track->second.empty()) {
            // Hides a bone without keys; otherwise it would stay on screen in the pose of the
            // previous movement.
            bone->setVisible(false);
            continue;
        }
        BonePose pose = poseAt(track->second, _time);
        bone->setVisible(true);
        bone->setPosition(pose.x, pose.y);
        bone->setScale(pose.scaleX, pose.scaleY);
        bone->setRotation(pose.rotation);
        // Clamped before the cast, because 300 would wrap to 44 in a byte. The bounds are long to
        // match what lround returns, as std::clamp needs one type.
        bone->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(pose.opacity), 0L, 255L)));
    }
}

// The name stays after a stop or an end, so the dump shows the movement last played, not whether
// it is still running.
void SkeletalAnimation::writeDumpFields(DumpFields& fields) const { fields.addString("movement", _movement); }

}  // namespace engine
