/*
 * Plays a small two-movement animation and checks when its callbacks fire, how bones are posed
 * between keys, and how the shared cache loads, finds and refuses files. SetUp writes the file and
 * registers it in the cache; animations are then created by the name inside the file. Callbacks
 * are recorded with the engine's frame number, so timing is compared exactly, counted from the
 * frame on which play was called.
 */
#include "engine/fx/SkeletalAnimation.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <string>
#include <vector>

#include "FxFixture.h"
#include "engine/core/SceneDump.h"

using engine::SkeletalAnimation;
using engine::SkeletalAnimationCache;
using Event = SkeletalAnimation::MovementEvent;

namespace {

// "ring" is animated in both movements, "star" only in "loop": in "1" it is hidden.
const char* const kGlow = R"({
  "name": "Glow_test",
  "bones": [ { "name": "ring", "image": "animation/ring.png", "z": 1 },
             { "name": "star", "image": "animation/star.png", "z": 0 } ],
  "movements": [
    { "name": "1", "duration": 0.5, "loop": false,
      "tracks": [ { "bone": "ring", "keys": [
        { "t": 0.5, "x": 0, "y": 40, "scaleX": 1, "scaleY": 1, "rotation": 90, "opacity": 255 },
        { "t": 0.0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 0 } ] } ] },
    { "name": "loop", "duration": 0.25, "loop": true,
      "tracks": [ { "bone": "ring", "keys": [ { "t": 0 } ] },
                  { "bone": "star", "keys": [ { "t": 0, "x": -10 }, { "t": 0.25, "x": 10 } ] } ] }
  ]
})";

// One callback as it arrived, with the engine's frame counter at that moment.
struct Recorded {
    uint64_t frame;
    Event event;
    std::string movement;
};

class SkeletalAnimationTest : public FxFixture {
  protected:
    void SetUp() override {
        FxFixture::SetUp();
        // The path says Glow while the name inside says Glow_test, so a lookup that confused the
        // two would fail.
        writeAsset("animation/Glow.ExportJson", kGlow);
        ASSERT_TRUE(SkeletalAnimationCache::getInstance().addFile("animation/Glow.ExportJson"));
    }
    void TearDown() override {
        // The cache is a singleton that outlives each test, and it does not read a known path
        // twice. Left registered, the entry would carry over into the next test.
        SkeletalAnimationCache::getInstance().removeFile("animation/Glow.ExportJson");
        FxFixture::TearDown();
    }

    SkeletalAnimation* makeRecorded() {
        SkeletalAnimation* animation = SkeletalAnimation::create("Glow_test");
        // The null is passed on for the test to assert, since a fatal assertion needs a function
        // that returns void.
        if (!animation) return nullptr;
        parent->addChild(animation);
        animation->setMovementCallback([this](SkeletalAnimation*, Event event, const std::string& movement) {
            events.push_back({engine::Engine::getInstance().getFrameCount(), event, movement});
        });
        return animation;
    }
    // Bones are direct children of the animation and carry the bone's name, so a shallow search is
    // enough.
    static engine::Node* bone(SkeletalAnimation* animation, const std::string& name) {
        for (engine::Node* child : animation->getChildren()) {
            if (child->getName() == name) return child;
        }
        return nullptr;
    }
    uint64_t frame() const { return engine::Engine::getInstance().getFrameCount(); }

    std::vector<Recorded> events;
};

TEST_F(SkeletalAnimationTest, OneShotMovementCompletesOnceAtItsEnd) {
    SkeletalAnimation* animation = makeRecorded();
    ASSERT_NE(animation, nullptr);
    uint64_t start = frame();
    ASSERT_TRUE(animation->play("1"));
    // 29 frames are about 0.483 s, just short of the 0.5 s duration.
    stepFrames(29);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(animation->isPlaying());
    stepFrames(1);  // 30 frames = 0.5 s
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].frame, start + 30);
    EXPECT_EQ(events[0].event, Event::Complete);
    EXPECT_EQ(events[0].movement, "1");
    EXPECT_FALSE(animation->isPlaying());
    // A further second shows that a finished movement does not report again.
    stepFrames(60);
    EXPECT_EQ(events.size(), 1u);

    animation->play("1");  // playing again starts over and completes again
    stepFrames(30);
    EXPECT_EQ(events.size(), 2u);

    // Moved through a removal with cleanup (which stops timers): it still plays.
    animation->retain();
    // Held by the reference taken just before, the animation survives without a parent. Nothing
    // but play is called afterwards, so play itself must bring the stopped timer back.
    animation->removeFromParent();
    parent->addChild(animation);
    animation->release();
    animation->play("1");
    stepFrames(30);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(SkeletalAnimationTest, LoopingMovementReportsTheEndOfEveryLoop) {
    SkeletalAnimation* animation = makeRecorded();
    ASSERT_NE(animation, nullptr);
    uint64_t start = frame();
    ASSERT_TRUE(animation->play("loop"));
    stepFrames(61);
    ASSERT_EQ(events.size(), 4u);  // 0.25 s loops end on frames 15, 30, 45, 60
    for (size_t i = 0; i < events.size(); ++i) {
        // The first end is due at start + 15 and the fourth at start + 60, so rounding must not
        // add up from loop to loop.
        EXPECT_EQ(events[i].frame, start + 15 * (i + 1));
        EXPECT_EQ(events[i].event, Event::LoopComplete);
    }
    EXPECT_TRUE(animation->isPlaying());
    animation->stop();
    // Ends on frames 75 and 90 would have fallen into this stretch, so the unchanged count shows
    // that stop silences the loop and reports nothing itself.
    stepFrames(30);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(SkeletalAnimationTest, BonesArePosedBetweenKeys) {
    SkeletalAnimation* animation = makeRecorded();
    ASSERT_NE(animation, nullptr);
    engine::Node* ring = bone(animation, "ring");
    engine::Node* star = bone(animation, "star");
    ASSERT_TRUE(ring && star);
    EXPECT_FALSE(ring->isVisible());  // nothing shows before a movement plays
    animation->play("1");
    // No frame has been stepped yet: play applies the first pose itself, which avoids a frame
    // without it.
    EXPECT_FLOAT_EQ(ring->getScaleX(), 0.2f);  // the first key at once
    EXPECT_EQ(ring->getOpacity(), 0);
    // Scale runs from 0.2 to 1 and is 0.6 here, opacity from 0 to 255 and is 127.5, hence the
    // tolerance of 1. The key at t 0 gives no y or rotation; both count as 0, so the halves are 20
    // and 45.
    stepFrames(15);  // t = 0.25: halfway between the keys (listed out of order in the file)
    EXPECT_NEAR(ring->getPositionY(), 20, 0.01);
    EXPECT_NEAR(ring->getScaleX(), 0.6, 1e-4);
    EXPECT_NEAR(ring->getRotation(), 45, 0.01);
    EXPECT_NEAR(ring->getOpacity(), 128, 1);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(star->isVisible());  // no keys for it in this movement
    stepFrames(15);
    EXPECT_NEAR(ring->getPositionY(), 40, 1e-4);  // the end pose stays

    animation->play("loop");
    // Switching movements shows the star at once, because this movement has keys for it, and puts
    // it at its first key.
    EXPECT_TRUE(star->isVisible());
    EXPECT_FLOAT_EQ(star->getPositionX(), -10);
    EXPECT_EQ(ring->getZOrder(), 1);
    // The star is listed second in the file but has z 0 against the ring's 1, so z decides and not
    // the order in the file.
    EXPECT_EQ(animation->sortedChildren().front(), star);  // drawn in bone z order

    rapidjson::StringBuffer buffer;
    engine::JsonWriter writer(buffer);
    engine::JsonDumpFields fields(writer);
    // writeDumpFields adds only fields, so the caller has to open and close the object around it.
    writer.StartObject();
    animation->writeDumpFields(fields);
    writer.EndObject();
    EXPECT_STREQ(buffer.GetString(), R"({"movement":"loop"})");
}

TEST_F(SkeletalAnimationTest, UnknownMovementPlaysNothing) {
    SkeletalAnimation* animation = makeRecorded();
    ASSERT_NE(animation, nullptr);
    // The one line expected below covers both calls that follow, the query and the failed play.
    log.clear();
    EXPECT_FALSE(animation->hasMovement("2"));
    EXPECT_FALSE(animation->play("2"));
    EXPECT_EQ(log.countContaining("ANIMATION:"), 1u);
    EXPECT_FALSE(animation->isPlaying());
    stepFrames(120);
    EXPECT_TRUE(events.empty());
}

TEST_F(SkeletalAnimationTest, CallbackMayRemoveTheAnimation) {
    SkeletalAnimation* animation = makeRecorded();
    ASSERT_NE(animation, nullptr);
    int completions = 0;
    // Replaces the recorder set by makeRecorded, so events stays empty in this test.
    animation->setMovementCallback([&](SkeletalAnimation* self, Event, const std::string&) {
        ++completions;
        // The parent's reference is dropped while the animation is still inside its own callback,
        // so it must cope with losing its parent there.
        self->removeFromParent();  // the game drops the effect when it ends
    });
    animation->play("1");
    // The end comes at frame 30; the ten extra frames show that a removed animation does not call
    // back again.
    stepFrames(40);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(SkeletalAnimationTest, CacheLoadsEachPathOnceAndFindsByName) {
    SkeletalAnimationCache& cache = SkeletalAnimationCache::getInstance();
    auto first = cache.find("Glow_test");
    ASSERT_NE(first, nullptr);
    // This text is not valid JSON, so reading the file again would make addFile fail. Success
    // together with the same pointer proves that the cached entry was used.
    writeAsset("animation/Glow.ExportJson", "changed on disk: not read again");
    EXPECT_TRUE(cache.addFile("animation/Glow.ExportJson"));
    EXPECT_EQ(cache.find("Glow_test"), first);

    cache.removeFile("animation/Glow.ExportJson");
    // Removal goes by path, yet the lookup by name must lose the entry too.
    EXPECT_EQ(cache.find("Glow_test"), nullptr);
    log.clear();
    EXPECT_EQ(SkeletalAnimation::create("Glow_test"), nullptr);
    EXPECT_EQ(log.countContaining("ANIMATION:"), 1u);
}

TEST_F(SkeletalAnimationTest, MissingOrMalformedFilesAreRefusedWithOneLogLine) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: no file
    };
    // The cases run from an absent file, through broken JSON, to missing fields and a track for a
    // bone that does not exist. The 400,000 open brackets could exhaust the stack of a parser that
    // recurses once per level; here they must end in an ordinary refusal.
    const Case cases[] = {
        {"missing file", std::nullopt},
        {"bad JSON", R"({"name": "x", )"},
        {"root not an object", "[]"},
        {"no name", R"({"bones": [], "movements": []})"},
        {"bone without image", R"({"name": "x", "bones": [{"name": "a"}], "movements": []})"},
        {"movement without duration", R"({"name": "x", "bones": [], "movements": [{"name": "1"}]})"},
        {"track of an unknown bone",
         R"({"name": "x", "bones": [], "movements": [{"name": "1", "duration": 1,
             "tracks": [{"bone": "ghost", "keys": []}]}]})"},
        {"nested 400,000 levels deep", "{\"name\": " + std::string(400000, '[')},
        {"key without time",
         R"({"name": "x", "bones": [{"name": "a", "image": "a.png"}], "movements": [{"name": "1",
             "duration": 1, "tracks": [{"bone": "a", "keys": [{"x": 1}]}]}]})"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own path, so what the cache or the folder holds from one case cannot
        // affect another.
        std::string name = "animation/bad" + std::to_string(n++) + ".ExportJson";
        if (c.text) writeAsset(name, *c.text);
        log.clear();
        EXPECT_FALSE(SkeletalAnimationCache::getInstance().addFile(name)) << c.what;
        // Exactly one line, naming the file: a fault must be neither silent nor reported again at
        // several levels.
        EXPECT_EQ(log.count(), 1u) << c.what;
        EXPECT_EQ(log.countContaining(name), 1u) << c.what;
    }
}

}  // namespace
