// Pictures: sizes known without any renderer, one log line per missing file.
#include "engine/render/PicturePreparer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "tests/engine/platform/FifoWatch.h"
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

// A picture whose 1x, 2x and 3x variants differ in colour (and are really
// two and three times the size), so a frame shows which one it drew.
TEST_F(PictureTest, EachFrameDrawsTheVariantNearestItsPixelsPerPoint) {
    writePicture("card.png", 40, 60, {255, 0, 0, 255});
    writePicture("card@2x.png", 80, 120, {0, 255, 0, 255});
    writePicture("card@3x.png", 120, 180, {0, 0, 255, 255});
    writePicture("plain.png", 40, 60, {255, 255, 255, 255});  // no variants: every frame draws it
    const Size design(64, 100);
    struct Case {
        int width, height;
        Pixel card;
    };
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    const Case cases[] = {
        {.width = 32, .height = 50, .card = red},      // 0.5 pixels per point
        {.width = 64, .height = 100, .card = red},     // 1
        {.width = 94, .height = 147, .card = red},     // 1.47
        {.width = 96, .height = 150, .card = green},   // 1.5: nearer 2 than 1
        {.width = 108, .height = 192, .card = green},  // 1.69 (as 1080x1920 shows 640x1136)
        {.width = 200, .height = 200, .card = green},  // 2: the height leaves bars at the sides
        {.width = 154, .height = 240, .card = green},  // 2.4
        {.width = 160, .height = 250, .card = blue},   // 2.5
        {.width = 192, .height = 300, .card = blue},   // 3
        {.width = 256, .height = 400, .card = blue},   // 4: there is nothing sharper than 3x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Scene* scene = Scene::create();
        Sprite* card = Sprite::create("card.png");
        Sprite* plain = Sprite::create("plain.png");
        card->setPosition(16, 50);
        plain->setPosition(48, 50);
        scene->addChild(card);
        scene->addChild(plain);
        EXPECT_EQ(card->getContentSize(), Size(40, 60));  // always in design points

        Frame frame(c.width, c.height, design);
        frame.draw(scene);
        EXPECT_TRUE(isColor(frame.at(5, 50), c.card.r, c.card.g, c.card.b)) << describe(frame.at(5, 50));
        EXPECT_TRUE(isColor(frame.at(58, 50), 255, 255, 255)) << describe(frame.at(58, 50));
    }
    EXPECT_TRUE(_log.empty());

    // A missing variant falls back to the next smaller one.
    std::filesystem::remove(_assets / "card@3x.png");
    TextureCache::getInstance().clear();
    Scene* scene = Scene::create();
    Sprite* card = Sprite::create("card.png");
    card->setPosition(32, 50);
    scene->addChild(card);
    Frame frame(192, 300, design);
    frame.draw(scene);
    EXPECT_TRUE(isColor(frame.at(32, 50), 0, 255, 0)) << describe(frame.at(32, 50));
    EXPECT_TRUE(_log.empty());
}

// A picture keeps its pixels only until a renderer has its texture: a second
// renderer reads the file again, and a file gone by then logs once.
TEST_F(PictureTest, ALaterRendererReadsThePictureAgainAndAFileGoneMeanwhileLogsOnce) {
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("red.png");
    sprite->setPosition(20, 30);
    scene->addChild(sprite);
    {
        Frame first(40, 60);
        first.draw(scene);
        EXPECT_TRUE(isColor(first.at(20, 30), 255, 0, 0));
    }
    Frame second(40, 60);
    second.draw(scene);
    EXPECT_TRUE(isColor(second.at(20, 30), 255, 0, 0)) << describe(second.at(20, 30));

    std::filesystem::remove(_assets / "red.png");
    Frame third(40, 60);
    for (int frame = 0; frame < 3; ++frame) third.draw(scene);
    EXPECT_TRUE(isColor(third.at(20, 30), 0, 0, 0)) << describe(third.at(20, 30));
    EXPECT_EQ(_log, std::vector<std::string>{"TEXTURE: cannot load 'red.png'"});
    EXPECT_EQ(sprite->getContentSize(), Size(40, 60));
}

// A prepared picture's first draw finds its texture made: nothing is decoded
// again, where a renderer it was not prepared for reads the file once more.
// A step waits for no decode (the workers' pace sets how many there are); one
// that cannot be loaded is passed over with the cache's log line.
TEST_F(PictureTest, APreparedPictureIsReadyForItsFirstDraw) {
    Scene* scene = Scene::create();
    Frame frame(40, 60);
    frame.draw(scene);  // the renderer has drawn at its density
    PicturePreparer preparer({"missing.png", "red.png", "blue.png"});
    const uint64_t before = Texture::decodedCount();
    while (preparer.step(&frame.renderer())) {
    }
    EXPECT_EQ(Texture::decodedCount(), before + 2);
    EXPECT_EQ(_log, std::vector<std::string>{"TEXTURE: cannot load 'missing.png'"});

    Sprite* sprite = Sprite::create("red.png");
    sprite->setPosition(20, 30);
    scene->addChild(sprite);
    frame.draw(scene);
    EXPECT_TRUE(isColor(frame.at(20, 30), 255, 0, 0)) << describe(frame.at(20, 30));
    EXPECT_EQ(Texture::decodedCount(), before + 2);

    Frame unprepared(40, 60);
    unprepared.draw(scene);
    EXPECT_TRUE(isColor(unprepared.at(20, 30), 255, 0, 0)) << describe(unprepared.at(20, 30));
    EXPECT_EQ(Texture::decodedCount(), before + 3);
}

// Loading reads only the header: the workers decode the variant the views
// draw, and the plain pixels are never decoded where only a sharper variant shows.
TEST_F(PictureTest, APictureLoadedForASharperDensityDecodesOnlyThatVariant) {
    writePicture("card.png", 40, 60, {255, 0, 0, 255});
    writePicture("card@2x.png", 80, 120, {0, 255, 0, 255});
    Frame sharp(80, 120, Size(40, 60));  // its view tells the cache pictures are drawn at 2x
    const uint64_t before = Texture::decodedCount();
    Scene* scene = Scene::create();
    Sprite* card = Sprite::create("card.png");
    card->setPosition(20, 30);
    scene->addChild(card);
    EXPECT_EQ(card->getContentSize(), Size(40, 60));

    sharp.draw(scene);
    EXPECT_TRUE(isColor(sharp.at(40, 60), 0, 255, 0)) << describe(sharp.at(40, 60));
    EXPECT_EQ(Texture::decodedCount(), before + 1);

    Frame plain(40, 60);
    plain.draw(scene);
    EXPECT_TRUE(isColor(plain.at(20, 30), 255, 0, 0)) << describe(plain.at(20, 30));
    EXPECT_EQ(Texture::decodedCount(), before + 2);
    EXPECT_TRUE(_log.empty());
}

// Pictures nothing else holds leave the cache with their pixels and come back
// when loaded again; one a node still shows stays.
TEST_F(PictureTest, ReleasedPicturesLeaveTheCacheUnlessStillShown) {
    Sprite* shown = Sprite::create("red.png");
    ASSERT_NE(shown, nullptr);
    const std::shared_ptr<Texture> red = TextureCache::getInstance().load("red.png");
    uint64_t blueId = 0;
    {
        const std::shared_ptr<Texture> blue = TextureCache::getInstance().load("blue.png");
        ASSERT_NE(blue, nullptr);
        blueId = blue->id();
    }
    TextureCache::getInstance().release({"red.png", "blue.png", "never-loaded.png"});
    EXPECT_EQ(TextureCache::getInstance().load("red.png"), red);
    const std::shared_ptr<Texture> blue = TextureCache::getInstance().load("blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(blue->id(), blueId);
    EXPECT_EQ(blue->getSize(), Size(40, 60));
    EXPECT_TRUE(_log.empty());
}

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string bigEndian(uint32_t value, int count) {
    std::string bytes;
    for (int i = count - 1; i >= 0; --i) bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(uint32_t(data.size()), 4) + type + data + bigEndian(crc32(type + data), 4);
}

// A well-formed PNG that claims the given size and carries a few bytes of
// pixel data (67 bytes at any size): decoding it would allocate the whole claim.
std::string pngClaiming(uint32_t width, uint32_t height) {
    const std::string header = bigEndian(width, 4) + bigEndian(height, 4) + std::string("\x08\x06\0\0\0", 5);
    const std::string pixels("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10);  // a zlib stream
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", pixels) +
           pngChunk("IEND", "");
}

// A JPEG that claims the given size in its frame header.
std::string jpegClaiming(uint32_t width, uint32_t height) {
    const std::string app0 =
        std::string("\xff\xe0", 2) + bigEndian(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    const std::string frame = std::string("\xff\xc0", 2) + bigEndian(11, 2) + "\x08" + bigEndian(height, 2) +
                              bigEndian(width, 2) + std::string("\x01\x01\x11\0", 4);
    return std::string("\xff\xd8", 2) + app0 + frame + std::string("\xff\xd9", 2);
}

TEST_F(PictureTest, PicturesClaimingMoreThanTheLimitAreRefusedBeforeDecoding) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* logLine;
    };
    const Case cases[] = {
        {.file = "huge.png",
         .bytes = pngClaiming(65535, 65535),
         .logLine = "TEXTURE: 'huge.png' claims 65535x65535 pixels, more than 4096x4096: refused"},
        {.file = "wide.png",
         .bytes = pngClaiming(4097, 16),
         .logLine = "TEXTURE: 'wide.png' claims 4097x16 pixels, more than 4096x4096: refused"},
        {.file = "huge.jpg",
         .bytes = jpegClaiming(65535, 30000),
         .logLine = "TEXTURE: 'huge.jpg' claims 65535x30000 pixels, more than 4096x4096: refused"},
        {.file = "short.png",
         .bytes = pngClaiming(10, 10).substr(0, 20),
         .logLine = "TEXTURE: cannot load 'short.png'"},
        // A chunk longer than the file: the decoder would read past the end, where it
        // finds the same stale bytes again and again, for ever.
        {.file = "overlong.png",
         .bytes = pngClaiming(10, 10).substr(0, 33) + bigEndian(100000, 4) + "bKGD" + std::string(6, '\0') +
                  pngClaiming(10, 10).substr(33),
         .logLine = "TEXTURE: cannot load 'overlong.png'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::FILE* file = std::fopen((_assets / c.file).c_str(), "wb");
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::fclose(file);
        _log.clear();
        Sprite* sprite = Sprite::create(c.file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_FALSE(sprite->hasTexture());
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
        EXPECT_EQ(_log, std::vector<std::string>{c.logLine});
    }

    writePicture("limit.png", 4096, 2, {255, 0, 0, 255});  // as large as allowed
    EXPECT_EQ(Sprite::create("limit.png")->getContentSize(), Size(4096, 2));
}

// A header the size comes from, over pixel data that cannot be decoded: the
// picture keeps its size, logs once when first drawn, and draws nothing.
TEST_F(PictureTest, APictureBrokenBehindAGoodHeaderLogsOnceWhenDrawn) {
    const std::string bytes = pngClaiming(10, 10);
    std::FILE* file = std::fopen((_assets / "torn.png").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("torn.png");
    ASSERT_TRUE(sprite && sprite->hasTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    sprite->setPosition(20, 30);
    scene->addChild(sprite);
    EXPECT_TRUE(_log.empty());

    Frame frame(40, 60);
    for (int i = 0; i < 3; ++i) frame.draw(scene);
    EXPECT_TRUE(isColor(frame.at(20, 30), 0, 0, 0)) << describe(frame.at(20, 30));
    EXPECT_EQ(_log, std::vector<std::string>{"TEXTURE: cannot load 'torn.png'"});
}

TEST_F(PictureTest, AFifoInAPicturesPlaceIsNeverOpened) {
    FifoWatch fifo((_assets / "fifo.png").string());
    ASSERT_TRUE(fifo.made());
    Sprite* sprite = Sprite::create("fifo.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->hasTexture());
    EXPECT_FALSE(fifo.wasOpened());
    EXPECT_EQ(_log, std::vector<std::string>{"TEXTURE: cannot load 'fifo.png'"});
}

}  // namespace
}  // namespace engine::test
