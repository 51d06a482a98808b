// The scene dump written from a small scene built by hand: boxes in window
// space through scaled parents, children in draw order, widget touch, running
// action tags, and the sounds since the previous dump.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>

#include "engine/action/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneDump.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace {

// The engine and the audio player are shared by the whole process, so each test gets them fresh: a
// reset engine, a new player and an empty running scene.
class SceneDumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::getInstance().reset();
        // View and design resolution are the same size, so ShowAll scales by 1 and leaves no
        // borders; a box in window space can then be worked out from the nodes alone.
        auto view = std::make_unique<engine::View>("test", engine::Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        engine::Engine::getInstance().setView(std::move(view));
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        scene = engine::Scene::create();
        engine::Engine::getInstance().runWithScene(scene);
    }
    void TearDown() override { engine::Engine::getInstance().reset(); }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The document
    // owns the tree, so callers keep it in a local while they hold references into it. A dump also
    // uses up the sounds listed so far, so an extra call changes what the next one reports.
    rapidjson::Document dump() {
        rapidjson::Document document;
        document.Parse(engine::makeSceneDump().c_str());
        EXPECT_FALSE(document.HasParseError());
        return document;
    }

    engine::Scene* scene = nullptr;
};

// A failed ASSERT leaves only this helper, and the calling test goes on. The size check comes
// first so that no index runs past the array; an empty list demands an empty array.
void expectArray(const rapidjson::Value& value, std::initializer_list<double> expected) {
    ASSERT_TRUE(value.IsArray());
    ASSERT_EQ(value.Size(), expected.size());
    size_t index = 0;
    for (double number : expected) EXPECT_NEAR(value[index++].GetDouble(), number, 1e-4);
}

TEST_F(SceneDumpTest, BoxesAreInWindowSpaceThroughScaledAndAnchoredParents) {
    engine::Node* panel = engine::Node::create();
    panel->setContentSize({40, 20});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(100, 200);
    panel->setScale(2);
    scene->addChild(panel);
    engine::Node* badge = engine::Node::create();
    badge->setContentSize({5, 5});
    // Counted from the panel's corner, not from its anchor point, which would put the badge at
    // 120, 220.
    badge->setPosition(10, 10);
    panel->addChild(badge);

    const rapidjson::Document document = dump();
    const rapidjson::Value& panelDump = document["scene"]["children"][0];
    // These four are expected just as they were set; only the box carries the scale and the
    // anchor.
    expectArray(panelDump["pos"], {100, 200});
    expectArray(panelDump["anchor"], {0.5, 0.5});
    expectArray(panelDump["size"], {40, 20});
    expectArray(panelDump["scale"], {2, 2});
    // 100 - 0.5 * 40 * 2 = 60, 200 - 0.5 * 20 * 2 = 180.
    expectArray(panelDump["box"], {60, 180, 80, 40});
    // The badge sits 10 units into the doubled panel: 60 + 20, 180 + 20, twice its size.
    expectArray(panelDump["children"][0]["box"], {80, 200, 10, 10});
}

TEST_F(SceneDumpTest, ChildrenAreListedInDrawOrderWithTouchAndActions) {
    // Added in the reverse of draw order, so a dump that kept the order of adding would list tags
    // 3, 2, 1.
    engine::Node* last = engine::Node::create();
    last->setTag(3);
    scene->addChild(last, 5);
    engine::Widget* button = engine::Widget::create();
    button->setTag(2);
    button->setTouchEnabled(true);
    scene->addChild(button, 0);
    engine::Node* behind = engine::Node::create();
    behind->setTag(1);
    scene->addChild(behind, -1);
    engine::Action* slide = button->runAction(engine::DelayTime::create(10));
    slide->setTag(999);
    button->runAction(engine::DelayTime::create(10))->setTag(1001);

    const rapidjson::Document document = dump();
    const rapidjson::Value& children = document["scene"]["children"];
    ASSERT_EQ(children.Size(), 3u);
    const int expectedTags[] = {1, 2, 3};
    for (unsigned index = 0; index < 3; ++index)
        EXPECT_EQ(children[index]["tag"].GetInt(), expectedTags[index]);
    EXPECT_EQ(children[0]["z"].GetInt(), -1);
    EXPECT_STREQ(children[1]["type"].GetString(), "Widget");
    EXPECT_TRUE(children[1]["touch"].GetBool());
    EXPECT_FALSE(children[2]["touch"].GetBool());
    expectArray(children[1]["actions"], {999, 1001});
    expectArray(children[0]["actions"], {});
    EXPECT_FALSE(children[0].HasMember("image")) << "only nodes with a picture name one";
    EXPECT_FALSE(children[0].HasMember("text"));
}

TEST_F(SceneDumpTest, AudioListsTheRequestsSinceThePreviousDump) {
    auto& player = engine::AudioPlayer::getInstance();
    player.playEffect("music/deal.mp3", true, 1, 0, 1);
    player.stopAllEffects();
    // Takes the play and the stop in the order they were made, and leaves the list empty for the
    // next request.
    const rapidjson::Document first = dump();
    player.playEffect("music/error.mp3", false, 1.5f, 0, 1);
    const rapidjson::Document second = dump();
    // Nothing was played since the second dump, so the list must be there but empty.
    const rapidjson::Document third = dump();

    ASSERT_EQ(first["audio"].Size(), 2u);
    EXPECT_STREQ(first["audio"][0]["file"].GetString(), "music/deal.mp3");
    EXPECT_TRUE(first["audio"][0]["loop"].GetBool());
    EXPECT_TRUE(first["audio"][1]["stop"].GetBool());
    ASSERT_EQ(second["audio"].Size(), 1u);
    EXPECT_STREQ(second["audio"][0]["file"].GetString(), "music/error.mp3");
    EXPECT_FALSE(second["audio"][0]["loop"].GetBool());
    EXPECT_EQ(third["audio"].Size(), 0u);
}

TEST_F(SceneDumpTest, FrameDesignAndTimeComeFromTheEngine) {
    // Two steps, so that the summed time, 0.5, differs from the length of the last step, 0.25.
    engine::Engine::getInstance().stepFrame(0.25f);
    engine::Engine::getInstance().stepFrame(0.25f);
    const rapidjson::Document document = dump();
    expectArray(document["frame"], {640, 1136});
    expectArray(document["design"], {640, 1136});
    EXPECT_NEAR(document["time"].GetDouble(), 0.5, 1e-6);
}

TEST_F(SceneDumpTest, NoRunningSceneDumpsNull) {
    // Takes away the scene SetUp started; the dump must still parse, with a null scene.
    engine::Engine::getInstance().reset();
    rapidjson::Document document;
    document.Parse(engine::makeSceneDump().c_str());
    ASSERT_FALSE(document.HasParseError());
    EXPECT_TRUE(document["scene"].IsNull());
}

}  // namespace
