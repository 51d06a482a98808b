// Render to image: the scene drawn offscreen with the show-all mapping of the
// design size, saved as PNG or JPEG in the writable directory.
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

// Draws one fixed scene, a green table filling the 640x1136 design with a red card at its centre,
// into offscreen targets of several sizes, then checks the saved file by loading it back. Each
// test goes through renderAndReload or calls the target directly when the save is meant to fail.
// The base set-up has to run first, since it writes red.png and sets the asset and writable
// folders used here.
class RenderTargetTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto view = std::make_unique<View>("test", Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        Engine::getInstance().setView(std::move(view));
        _scene = Scene::create();
        // The fixture holds its own reference for the whole test; TearDown gives it up before the
        // base drains the pool and deletes the assets.
        _scene->retain();
        Layout* table = Layout::create();
        table->setContentSize(Size(640, 1136));
        table->setBackgroundColorType(Layout::BackgroundColorType::Solid);
        table->setBackgroundColor(Color3B(0, 128, 0));
        _scene->addChild(table);
        Sprite* card = Sprite::create("red.png");
        card->setPosition(320, 568);
        // The 40x60 picture becomes 160x240, covering x 240 to 400 and y 448 to 688 of the design.
        card->setScale(4);
        _scene->addChild(card);
    }
    void TearDown() override {
        _scene->release();
        RenderTest::TearDown();
    }

    // Returns the picture read back from disk, or null when the target cannot be made or the file
    // cannot be loaded. The caller frees the surface.
    SDL_Surface* renderAndReload(int width, int height, const std::string& file,
                                 RenderTarget::Format format) {
        RenderTarget* target = RenderTarget::create(width, height);
        // EXPECT with an early return, because ASSERT only compiles in functions returning void.
        EXPECT_NE(target, nullptr);
        if (!target) return nullptr;
        target->begin();
        target->visit(_scene);
        target->end();
        EXPECT_TRUE(target->saveToFile(file, format));
        return IMG_Load((FileUtils::getWritablePath() + file).c_str());
    }

    Scene* _scene = nullptr;
};

TEST_F(RenderTargetTest, PngAndJpegDecodeWithTheirSizeAndContent) {
    struct Case {
        const char* file;
        RenderTarget::Format format;
        int tolerance;
    };
    // PNG is lossless and must match exactly; JPEG may shift each channel by up to 12.
    for (const Case& c : {Case{"shot.png", RenderTarget::Format::PNG, 0},
                          Case{"share.jpg", RenderTarget::Format::JPEG, 12}}) {
        SDL_Surface* picture = renderAndReload(320, 568, c.file, c.format);
        ASSERT_NE(picture, nullptr) << c.file << ": " << IMG_GetError();
        EXPECT_EQ(picture->w, 320);
        EXPECT_EQ(picture->h, 568);
        // At half scale the card spans x 120 to 200 and y 224 to 344, so (160, 284) is its centre
        // and (20, 20) is bare table.
        EXPECT_TRUE(isColor(pixelAt(picture, 160, 284), 255, 0, 0, c.tolerance)) << c.file;
        EXPECT_TRUE(isColor(pixelAt(picture, 20, 20), 0, 128, 0, c.tolerance)) << c.file;
        SDL_FreeSurface(picture);
    }
}

// A link planted at the picture's name is replaced, not written through.
TEST_F(RenderTargetTest, APictureReplacesALinkAtItsNameAndLeavesItsTargetAlone) {
    const std::string folder = FileUtils::getWritablePath();
    const std::string outside = folder + "outside.txt";
    std::ofstream(outside) << "not a picture";
    // create_symlink throws if the name is taken, while remove accepts a missing file.
    std::filesystem::remove(folder + "share.jpg");
    std::filesystem::create_symlink(outside, folder + "share.jpg");
    SDL_Surface* picture = renderAndReload(32, 57, "share.jpg", RenderTarget::Format::JPEG);
    ASSERT_NE(picture, nullptr);
    SDL_FreeSurface(picture);
    EXPECT_FALSE(std::filesystem::is_symlink(folder + "share.jpg"));
    EXPECT_EQ(FileUtils::getContents(outside), "not a picture");
}

TEST_F(RenderTargetTest, OtherAspectGetsBlackBars) {
    // The scale is min(768/640, 1024/1136), about 0.901, so the design is about 577 pixels wide
    // with bars of about 95 on either side: x 5 and 762 are bar, 120 is table.
    SDL_Surface* picture = renderAndReload(768, 1024, "tablet.png", RenderTarget::Format::PNG);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(isColor(pixelAt(picture, 5, 512), 0, 0, 0));
    EXPECT_TRUE(isColor(pixelAt(picture, 120, 512), 0, 128, 0));
    EXPECT_TRUE(isColor(pixelAt(picture, 762, 512), 0, 0, 0));
    SDL_FreeSurface(picture);
}

TEST_F(RenderTargetTest, FailedSaveReturnsFalseWithALogLine) {
    RenderTarget* target = RenderTarget::create(16, 16);
    ASSERT_NE(target, nullptr);
    _log.clear();
    EXPECT_FALSE(target->saveToFile("no-such-folder/shot.png", RenderTarget::Format::PNG));
    // ASSERT stops the test here, so _log[0] is not read from an empty log.
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_NE(_log[0].find("RENDER: cannot save"), std::string::npos);
    EXPECT_EQ(RenderTarget::create(0, 16), nullptr);
}

}  // namespace
}  // namespace engine::test
