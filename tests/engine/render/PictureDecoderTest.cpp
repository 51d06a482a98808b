// Pictures decoded by the workers: each file asked for is decoded once and
// handed out whole, whatever order the frame thread takes them in.
#include "engine/render/PictureDecoder.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using PictureDecoderTest = RenderTest;

Pixel firstPixel(const DecodedPicture& decoded) { return pixelAt(decoded.surface.get(), 0, 0); }

TEST_F(PictureDecoderTest, FilesAskedForAreDecodedOnceAndTakenInAnyOrder) {
    constexpr int kFiles = 12;
    for (int i = 0; i < kFiles; ++i)
        writePicture("p" + std::to_string(i) + ".png", 30 + i, 20, {uint8_t(i * 20), 0, 0, 255});
    PictureDecoder& decoder = PictureDecoder::getInstance();
    const uint64_t before = PictureDecoder::decodedCount();
    for (int i = 0; i < kFiles; ++i) decoder.request("p" + std::to_string(i) + ".png");
    decoder.request("p3.png");  // asked twice, decoded once
    for (int i = kFiles - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        const DecodedPicture decoded = decoder.take("p" + std::to_string(i) + ".png");
        ASSERT_NE(decoded.surface, nullptr);
        EXPECT_EQ(decoded.surface->w, 30 + i);
        EXPECT_EQ(decoded.surface->format->format, kPictureFormat);
        EXPECT_EQ(firstPixel(decoded).r, i * 20);
        EXPECT_TRUE(decoded.alpha.opaque);
    }
    EXPECT_EQ(PictureDecoder::decodedCount(), before + kFiles);
}

// A file taken again, or forgotten before it is taken, is decoded by the taker:
// the same pixels, and the log line of a file that cannot be used.
TEST_F(PictureDecoderTest, AFileTakenAgainOrForgottenIsDecodedByTheTaker) {
    PictureDecoder& decoder = PictureDecoder::getInstance();
    decoder.request("red.png");
    decoder.request("halfwhite.png");
    decoder.forget("red.png");
    EXPECT_EQ(firstPixel(decoder.take("red.png")).r, 255);
    EXPECT_EQ(firstPixel(decoder.take("red.png")).r, 255);
    const DecodedPicture half = decoder.take("halfwhite.png");
    ASSERT_NE(half.surface, nullptr);
    EXPECT_FALSE(half.alpha.opaque);

    decoder.request("missing.png");
    const DecodedPicture missing = decoder.take("missing.png");
    EXPECT_EQ(missing.surface, nullptr);
    EXPECT_EQ(missing.failure, "TEXTURE: cannot load 'missing.png'");
    EXPECT_TRUE(_log.empty());  // the taker logs, not the decoder
}

}  // namespace
}  // namespace engine::test
