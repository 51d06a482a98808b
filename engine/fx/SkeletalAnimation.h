// A bone animation read from our JSON data file (see docs/formats.md): bones
// with a picture each, named movements with keyframes of position, scale,
// rotation and opacity. Data files are kept in SkeletalAnimationCache by path;
// an animation is made by its data name. The movement-complete callback runs
// when a one-shot movement ends and at the end of each loop of a looping one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

struct SkeletonData;

class SkeletalAnimationCache {
  public:
    static SkeletalAnimationCache& getInstance();
    // Loads a data file (once per path); false and one log line when it is missing or malformed.
    bool addFile(const std::string& path);
    void removeFile(const std::string& path);
    // By the data's "name"; null when no loaded file has it.
    std::shared_ptr<const SkeletonData> find(const std::string& name) const;
    // The pictures of the data of this name, each once, in bone order; none when no loaded file has it.
    std::vector<std::string> pictures(const std::string& name) const;

  private:
    std::map<std::string, std::shared_ptr<const SkeletonData>> _byPath;
};

class SkeletalAnimation : public Node {
  public:
    enum class MovementEvent { Start, Complete, LoopComplete };
    using MovementCallback =
        std::function<void(SkeletalAnimation* animation, MovementEvent event, const std::string& movement)>;

    // Null (with a log line) when no cached data has this name.
    static SkeletalAnimation* create(const std::string& name);
    bool initWithName(const std::string& name);
    ~SkeletalAnimation() override;

    // Plays a movement from its start; an unknown name logs a line and plays nothing.
    bool play(const std::string& movement);
    void stop();
    const std::string& currentMovement() const { return _movement; }
    bool isPlaying() const { return _playing; }
    bool hasMovement(const std::string& movement) const;
    void setMovementCallback(const MovementCallback& callback) { _callback = callback; }

    const char* typeName() const override { return "SkeletalAnimation"; }
    void writeDumpFields(DumpFields& fields) const override;

  protected:
    SkeletalAnimation();

  private:
    void update(float dt);
    void applyPose();
    void notify(MovementEvent event, const std::string& movement);

    std::string _name;
    std::shared_ptr<const SkeletonData> _data;
    std::map<std::string, Node*> _bones;  // children (the scene graph owns them)
    std::string _movement;
    float _time = 0;
    bool _playing = false;
    MovementCallback _callback;
};

}  // namespace engine
