// Pictures: sizes known without any renderer, one log line per missing file.
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using PictureTest = RenderTest;

TEST_F(PictureTest, PictureNodesTakeThePictureSizeWithoutARenderer) {
    Sprite* sprite = Sprite::create("red.png");
    ImageView* image = ImageView::create("green.png");
    Button* button = Button::create("blue.png");
    ASSERT_TRUE(sprite && image && button);

    EXPECT_TRUE(sprite->hasTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(40, 60));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->imageFile(), "red.png");
    EXPECT_EQ(image->getContentSize(), Size(20, 20));
    EXPECT_EQ(image->imageFile(), "green.png");
    EXPECT_EQ(button->getContentSize(), Size(40, 60));
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_TRUE(_log.empty());

    sprite->setTexture("green.png");
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
}

TEST_F(PictureTest, LayoutBackgroundPictureDoesNotChangeItsSize) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(100, 50));
    layout->setBackgroundImage("red.png");
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layout->getContentSize(), Size(100, 50));
    EXPECT_EQ(layout->getBackgroundImageTextureSize(), Size(40, 60));
    EXPECT_EQ(layout->imageFile(), "red.png");
}

TEST_F(PictureTest, MissingPictureLogsOnceAndDrawsNothing) {
    Scene* scene = Scene::create();
    Sprite* first = Sprite::create("ui_res/missing.png");
    Sprite* second = Sprite::create("ui_res/missing.png");
    ImageView* image = ImageView::create("ui_res/missing.png");
    ASSERT_TRUE(first && second && image);
    first->setPosition(50, 50);
    scene->addChild(first);
    scene->addChild(second);
    scene->addChild(image);

    EXPECT_EQ(_log, std::vector<std::string>{"TEXTURE: cannot load 'ui_res/missing.png'"});
    EXPECT_FALSE(first->hasTexture());
    EXPECT_EQ(first->getContentSize(), Size(0, 0));
    EXPECT_EQ(image->getContentSize(), Size(0, 0));
    EXPECT_EQ(first->imageFile(), "ui_res/missing.png");  // the dump still shows what was asked for

    Frame frame(100, 100);
    frame.draw(scene);
    EXPECT_TRUE(isColor(frame.at(50, 50), 0, 0, 0));
}

TEST_F(PictureTest, CorruptPictureCountsAsMissing) {
    std::FILE* file = std::fopen((_assets / "broken.png").c_str(), "wb");
    std::fputs("not a picture", file);
    std::fclose(file);
    Sprite* sprite = Sprite::create("broken.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->hasTexture());
    EXPECT_EQ(_log, std::vector<std::string>{"TEXTURE: cannot load 'broken.png'"});
}

}  // namespace
}  // namespace engine::test
