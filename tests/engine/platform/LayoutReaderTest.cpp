/*
 * Feeds JSON layouts to LayoutReader and checks the node tree that comes back, or the null and
 * single log line that a bad layout gives. Most input goes in as strings through loadFromString;
 * the tests of load and pictures write files into a temporary asset root instead. Nodes are then
 * looked up by tag with findByTag, which also lets the tests check parents and drawing order. The
 * nesting limit is tested on parseJson directly and then through the reader. Asset root, animation
 * cache and autorelease pool are process-wide and outlast a test unless they are reset.
 */
#include "engine/readers/LayoutReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using engine::findByTag;
using engine::LayoutReader;
using engine::Node;

namespace {

// A dialog-like tree: a panel with a button, a text, a hidden node holding a
// sprite, and a second widget reusing tag 7 deeper down.
const char* const kDialog = R"({
  "type": "Layout", "tag": 1, "size": [400, 300], "pos": [120, 400],
  "bgColor": [10, 20, 30], "bgOpacity": 128, "clip": true, "touch": true, "swallow": false,
  "children": [
    { "type": "Button", "tag": 2, "pos": [200, 60], "title": "OK", "fontSize": 30, "z": 5 },
    { "type": "Text", "tag": 3, "text": "你好 hello", "color": [255, 0, 0], "pos": [200, 250],
      "anchor": [0, 1], "area": [300, 80], "align": "center" },
    { "type": "Node", "tag": 7, "visible": false, "opacity": 100, "scale": [2, 0.5],
      "children": [ { "type": "Sprite", "tag": 8, "scale": 1.5 },
                    { "type": "Layout", "tag": 7, "size": [10, 10] } ] },
    { "type": "ImageView", "tag": 4, "z": -1, "touch": true, "unknownKey": [1, 2, 3] }
  ]
})";

class LayoutReaderTest : public ::testing::Test {
  protected:
    // The tests never release the trees they receive. Draining here lets the pool drop its hold
    // between tests, so a node pointer must not be kept beyond its own test.
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
    LogCapture log;
};

TEST_F(LayoutReaderTest, GoodFileBuildsTheTree) {
    // The second argument only names the source in log messages; no such file is read.
    Node* root = LayoutReader::loadFromString(kDialog, "ui_file/Dialog.csb");
    ASSERT_NE(root, nullptr);
    // The "unknownKey" of the ImageView is passed over without a complaint, unlike an unknown
    // type.
    EXPECT_EQ(log.countContaining("LAYOUT:"), 0u);

    EXPECT_STREQ(root->typeName(), "Layout");
    EXPECT_EQ(root->getContentSize(), engine::Size(400, 300));
    EXPECT_EQ(root->getPosition(), engine::Vec2(120, 400));
    // The JSON gives no anchor here or for the button below, so these are the defaults of the
    // types: the corner (0, 0) for a Layout, the middle (0.5, 0.5) for a Button.
    EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0, 0));
    auto* panel = static_cast<engine::Layout*>(root);
    EXPECT_EQ(panel->getBackgroundColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(panel->getBackgroundColorOpacity(), 128);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_FALSE(panel->isSwallowTouches());
    // Direct children only: the Sprite and the inner Layout belong to the hidden Node and would
    // make six.
    ASSERT_EQ(root->getChildrenCount(), 4u);

    // The cast gives null for a node of another type as well as for a missing tag, so the
    // assertion below covers both.
    auto* button = dynamic_cast<engine::Button*>(findByTag(root, 2));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 30);
    EXPECT_TRUE(button->isTouchEnabled());  // buttons take touches unless told otherwise
    EXPECT_EQ(button->getZOrder(), 5);
    EXPECT_EQ(button->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    auto* text = dynamic_cast<engine::Text*>(findByTag(root, 3));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "你好 hello");
    EXPECT_EQ(text->getAnchorPoint(), engine::Vec2(0, 1));

    Node* hidden = findByTag(root, 7);  // depth first: the Node, not the Layout inside it
    ASSERT_NE(hidden, nullptr);
    EXPECT_STREQ(hidden->typeName(), "Node");
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getOpacity(), 100);
    EXPECT_FLOAT_EQ(hidden->getScaleX(), 2);
    EXPECT_FLOAT_EQ(hidden->getScaleY(), 0.5f);
    Node* sprite = findByTag(root, 8);
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ(sprite->typeName(), "Sprite");
    EXPECT_EQ(sprite->getParent(), hidden);
    // "scale" takes a pair, as [2, 0.5] above, or one number for both axes; reading the y scale
    // shows that 1.5 reached the second axis too.
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.5f);

    Node* image = findByTag(root, 4);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->typeName(), "ImageView");
    EXPECT_EQ(image->getZOrder(), -1);
    // The image is last in the JSON but has the lowest z, -1, so finding it in front proves that
    // the order follows z and not the file.
    EXPECT_EQ(root->sortedChildren().front(), image);

    EXPECT_EQ(findByTag(root, 1), root);
    EXPECT_EQ(findByTag(root, 99), nullptr);
    // The search starts at the root itself, and an unknown tag or a null root gives null, so
    // callers may pass on a failed load unchecked.
    EXPECT_EQ(findByTag(nullptr, 1), nullptr);
}

TEST_F(LayoutReaderTest, MalformedFilesGiveNullAndOneLogLine) {
    struct Case {
        const char* what;
        const char* json;
    };
    // One fault at any depth discards the whole tree. A tag must be a JSON integer, so "1" and 1.5
    // are both refused; a position needs both numbers, and a colour part of 300 is above 255.
    const Case cases[] = {
        {"empty", ""},
        {"bad JSON", R"({"type": "Node", "tag": 1,)"},
        {"root not an object", R"([{"type": "Node", "tag": 1}])"},
        {"missing tag", R"({"type": "Node"})"},
        {"string tag", R"({"type": "Node", "tag": "1"})"},
        {"fractional tag", R"({"type": "Node", "tag": 1.5})"},
        {"missing type", R"({"tag": 1})"},
        {"unknown type", R"({"type": "Slider", "tag": 1})"},
        {"child without tag", R"({"type": "Node", "tag": 1, "children": [{"type": "Node"}]})"},
        {"deep unknown type",
         R"({"type": "Node", "tag": 1, "children": [{"type": "Node", "tag": 2,
             "children": [{"type": "Widget3D", "tag": 3}]}]})"},
        {"children not an array", R"({"type": "Node", "tag": 1, "children": {}})"},
        {"child not an object", R"({"type": "Node", "tag": 1, "children": [5]})"},
        {"bad position", R"({"type": "Node", "tag": 1, "pos": [1]})"},
        {"bad colour", R"({"type": "Node", "tag": 1, "color": [0, 0, 300]})"},
        {"bad alignment", R"({"type": "Text", "tag": 1, "align": "justify"})"},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(LayoutReader::loadFromString(c.json, "ui_file/Broken.csb"), nullptr) << c.what;
        // Exactly one line, even when the fault lies three levels down: the levels above it must
        // pass the failure on without logging it again.
        EXPECT_EQ(log.countContaining("LAYOUT:"), 1u) << c.what;
        EXPECT_EQ(log.countContaining("ui_file/Broken.csb"), 1u) << c.what;
    }
}

// Nesting is counted as the parser opens arrays and objects, without recursion.
TEST_F(LayoutReaderTest, JsonNestedBeyondTheLimitIsRefusedAtTheLevelTooMany) {
    // Gives balanced brackets, so depth is the only thing that can be wrong: nested(3) is
    // "[[[]]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    rapidjson::Document document;
    engine::JsonError error;
    // The limit itself is still allowed; one level more is refused below.
    EXPECT_TRUE(engine::parseJson(nested(engine::kMaxJsonDepth), document, error));
    EXPECT_TRUE(document.IsArray());

    EXPECT_FALSE(engine::parseJson(nested(engine::kMaxJsonDepth + 1), document, error));
    EXPECT_TRUE(error.tooDeep);
    // Offsets count from 0, so the first bracket beyond the limit stands at an offset equal to it:
    // with a limit of 3, the fourth "[" is at offset 3.
    EXPECT_EQ(error.offset, static_cast<size_t>(engine::kMaxJsonDepth));

    // Reuses the error that was just marked too deep, so the mark must be cleared for a fault of
    // another kind.
    EXPECT_FALSE(engine::parseJson("[1, ", document, error));
    EXPECT_FALSE(error.tooDeep);

    // Deep enough to overflow any recursive parser or tree walk.
    const std::string hostile = std::string(400000, '[');
    // The brackets are never closed, yet the log must name the nesting: parsing stops at the
    // limit, long before the end of the text could be reported.
    EXPECT_EQ(LayoutReader::loadFromString(hostile, "ui_file/Deep.csb"), nullptr);
    EXPECT_EQ(log.countContaining("ui_file/Deep.csb"), 1u);
    EXPECT_EQ(log.countContaining("nested deeper than"), 1u);
    // With one line in total, the file name and the reason counted above must stand in the same
    // line.
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(LayoutReaderTest, LoadsFilesFromTheAssetRoot) {
    TempDir assets;
    // Kept because the fixture does not restore the root, and the temporary folder is gone once
    // this test ends.
    std::string savedRoot = engine::FileUtils::getAssetRoot();
    engine::FileUtils::setAssetRoot(assets.path());
    std::filesystem::create_directories(assets.file("ui_file"));
    std::ofstream(assets.file("ui_file/Help.csb")) << R"({"type": "Node", "tag": 10})";

    Node* root = LayoutReader::load("ui_file/Help.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 10);

    EXPECT_EQ(LayoutReader::load("ui_file/Missing.csb"), nullptr);
    EXPECT_EQ(log.countContaining("ui_file/Missing.csb"), 1u);
    engine::FileUtils::setAssetRoot(savedRoot);
}

// What a dialog shows, listed without building it: its widgets' pictures and
// those of the animation it plays (whose data is loaded as a load would),
// each once; what is not well formed gives nothing.
TEST_F(LayoutReaderTest, ListsThePicturesAFileShows) {
    TempDir assets;
    std::string savedRoot = engine::FileUtils::getAssetRoot();
    engine::FileUtils::setAssetRoot(assets.path());
    std::filesystem::create_directories(assets.file("ui_file"));
    // Holds near misses on purpose: a text whose content is the word "image", a picture used by
    // two widgets, and an "image" that is a number and must be skipped silently.
    std::ofstream(assets.file("ui_file/Win.csb")) << R"({
      "type": "Layout", "tag": 1, "bgImage": "ui/bg.png", "children": [
        { "type": "Button", "tag": 2, "image": "ui/ok.png" },
        { "type": "Text", "tag": 3, "text": "image" },
        { "type": "Skeleton", "tag": 4, "armature": "Cheer", "file": "Cheer.json" },
        { "type": "Node", "tag": 5, "children": [ { "type": "Sprite", "tag": 6, "image": "ui/ok.png" },
                                                  { "type": "ImageView", "tag": 7, "image": 3 } ] } ] })";
    // Four bones but only two new pictures: fx/star.png comes twice and ui/bg.png is already the
    // panel's background.
    std::ofstream(assets.file("Cheer.json")) << R"({"name": "Cheer", "movements": [], "bones": [
      { "name": "a", "image": "fx/star.png" }, { "name": "b", "image": "fx/star.png" },
      { "name": "c", "image": "ui/bg.png" }, { "name": "d", "image": "fx/ring.png" } ]})";
    std::ofstream(assets.file("ui_file/Broken.csb")) << R"({"type": "Layout", "bgImage": )";

    // Pictures stand in order of first appearance: the panel's, the button's, then the skeleton's
    // two. The sprite's ui/ok.png comes later and adds nothing.
    EXPECT_EQ(LayoutReader::pictures("ui_file/Win.csb"),
              (std::vector<std::string>{"ui/bg.png", "ui/ok.png", "fx/star.png", "fx/ring.png"}));
    // Listing leaves the animation in the shared cache, where a later load of the dialog can find
    // it.
    EXPECT_NE(engine::SkeletalAnimationCache::getInstance().find("Cheer"), nullptr);
    EXPECT_EQ(log.count(), 0u);
    // An empty list alone would not tell a failed file from one without pictures; the log lines
    // counted below do.
    EXPECT_TRUE(LayoutReader::pictures("ui_file/Broken.csb").empty());
    EXPECT_TRUE(LayoutReader::pictures("ui_file/Missing.csb").empty());
    EXPECT_EQ(log.countContaining("ui_file/Broken.csb"), 1u);
    EXPECT_EQ(log.countContaining("ui_file/Missing.csb"), 1u);
    // Taken out again so that data from this temporary folder does not answer for "Cheer" in
    // another test.
    engine::SkeletalAnimationCache::getInstance().removeFile("Cheer.json");
    engine::FileUtils::setAssetRoot(savedRoot);
}

}  // namespace
