// Every layout, particle and animation file the game ships loads cleanly:
// no null, and not one log line (a missing picture would log one).
#include <rapidjson/document.h>

#include <filesystem>

#include "FxFixture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/readers/LayoutReader.h"

namespace fs = std::filesystem;

namespace {

// The base SetUp has to run first, because it points the asset root at the temporary folder and
// would undo the switch to the real one. It also saves the earlier root, which the base TearDown
// restores.
class ShippedAssetsTest : public FxFixture {
  protected:
    void SetUp() override {
        FxFixture::SetUp();
        engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
    }
    // Asset-relative names of the files in `folder` whose name ends with `ending` ("" = all).
    static std::vector<std::string> files(const std::string& folder, const std::string& ending) {
        std::vector<std::string> names;
        fs::path root(KLONDIKE_ASSET_DIR);
        // With an error code, a folder that cannot be opened gives an empty list and no exception;
        // the callers then fail on their own check for an empty list.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(root / folder, error)) {
            std::string name = entry.path().filename().string();
            // The length is tested first, since for a name shorter than the ending the unsigned
            // subtraction would wrap round. Subfolders are not searched.
            if (entry.is_regular_file() && name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                names.push_back(folder + "/" + name);
            }
        }
        return names;
    }
};

TEST_F(ShippedAssetsTest, ParticleFilesLoadAndFinish) {
    std::vector<std::string> plists = files("animation", ".plist");
    ASSERT_FALSE(plists.empty());
    for (const std::string& name : plists) {
        SCOPED_TRACE(name);
        engine::ParticleSystem* system = engine::ParticleSystem::create(name);
        ASSERT_NE(system, nullptr);
        system->setAutoRemoveOnFinish(true);
        parent->addChild(system);
    }
    // Comparing the lines themselves, and not their count, makes a failure print what was logged.
    EXPECT_EQ(log.lines(), std::vector<std::string>());
    // Twenty seconds. A child still present afterwards must be emitting; a burst that has stopped
    // but has not yet left fails the check below.
    stepFrames(60 * 20);
    // Effects that emit forever stay; every timed burst has removed itself.
    for (engine::Node* child : parent->getChildren()) {
        // The cast holds because this test adds nothing but particle systems to the parent.
        EXPECT_TRUE(static_cast<engine::ParticleSystem*>(child)->isActive()) << child->imageFile();
    }
}

TEST_F(ShippedAssetsTest, AnimationFilesLoadAndEveryMovementCompletes) {
    std::vector<std::string> animations = files("animation", ".ExportJson");
    ASSERT_FALSE(animations.empty());
    engine::SkeletalAnimationCache& cache = engine::SkeletalAnimationCache::getInstance();
    for (const std::string& name : animations) {
        SCOPED_TRACE(name);
        // This must come before create, which looks the animation up by the name stored inside the
        // file and not by its path.
        ASSERT_TRUE(cache.addFile(name));
        rapidjson::Document document;
        // The file is parsed a second time here to learn its movement names and durations.
        document.Parse(engine::FileUtils::getContents(name).value_or("").c_str());
        ASSERT_TRUE(document.IsObject() && document.HasMember("movements"));
        engine::SkeletalAnimation* animation =
            engine::SkeletalAnimation::create(document["name"].GetString());
        ASSERT_NE(animation, nullptr);
        parent->addChild(animation);
        int ends = 0;
        animation->setMovementCallback([&](engine::SkeletalAnimation*,
                                           engine::SkeletalAnimation::MovementEvent,
                                           const std::string&) { ++ends; });
        for (const auto& movement : document["movements"].GetArray()) {
            std::string movementName = movement["name"].GetString();
            SCOPED_TRACE(movementName);
            ends = 0;
            ASSERT_TRUE(animation->play(movementName));
            // The cast drops the fraction, and two spare frames make up for it: 0.33 s is 19.8
            // frames, cut to 19, and 21 are stepped. A looping movement also counts one end, as
            // long as it lasts longer than the spare frames.
            stepFrames(static_cast<int>(movement["duration"].GetFloat() * 60) + 2);
            EXPECT_EQ(ends, 1);
        }
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>());
}

TEST_F(ShippedAssetsTest, LayoutFilesLoad) {
    std::vector<std::string> layouts = files("ui_file", "");
    ASSERT_FALSE(layouts.empty());
    for (const std::string& name : layouts) {
        SCOPED_TRACE(name);
        // Cleared for each layout, so lines from one file are not blamed on the next.
        log.clear();
        engine::Node* root = engine::LayoutReader::load(name);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(log.lines(), std::vector<std::string>());
    }
}

}  // namespace
