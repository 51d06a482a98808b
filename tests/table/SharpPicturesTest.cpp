// On a frame with two pixels per design point the table draws the pictures'
// 2x variants pixel for pixel, while every size stays in design points.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameHarness.h"
#include "engine/core/RenderTarget.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture.h"

namespace {

using table_test::GameHarness;

struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(SDL_Surface* decoded) {
        if (decoded) surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(decoded);
    }
    explicit Picture(const std::string& file)
        : Picture(IMG_Load(engine::FileUtils::fullPathForFilename(file).c_str())) {}
    ~Picture() { SDL_FreeSurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    Uint32 at(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
};

bool near(Uint32 a, Uint32 b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

// How many of the picture's opaque pixels the shot does not show at (left, top);
// `step` 2 reads the picture at half the coordinates (what an upscale shows).
int mismatches(const Picture& shot, int left, int top, const Picture& picture, int width, int height,
               int step) {
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Uint32 expected = picture.at(x / step, y / step);
            if ((expected >> 24) != 0xFF) continue;  // the rounded corners blend with the table
            wrong += !near(shot.at(left + x, top + y), expected, 2);
        }
    }
    return wrong;
}

TEST(SharpPicturesTest, TheDealtTableAtTwiceThePixelsShowsTheTwoTimesPictures) {
    GameHarness game({1280, 2272});
    game.launch();
    ASSERT_TRUE(game.waitForDeal());
    ASSERT_TRUE(game.settle());

    engine::RenderTarget* target = engine::RenderTarget::create(1280, 2272);
    ASSERT_NE(target, nullptr);
    target->begin();
    target->visit(game.scene());
    target->end();
    Picture shot(SDL_DuplicateSurface(target->surface()));
    ASSERT_NE(shot.surface, nullptr);

    // The top of the first column lies alone, face up, on whole pixels.
    BasePoker* card = game.pile(6).back();
    const std::string file = card->imageFile();
    EXPECT_EQ(card->getContentSize(), engine::Size(80, 112)) << "sizes stay in design points";
    Picture sharp(engine::pictureVariantName(file, 2));
    Picture plain(file);
    ASSERT_TRUE(sharp.surface && plain.surface) << file;
    ASSERT_EQ(sharp.surface->w, 160);
    ASSERT_EQ(sharp.surface->h, 224);

    const engine::Vec2 bottomLeft = card->convertToWorldSpace({0, 0});
    const int left = int(bottomLeft.x * 2), top = int((1136 - bottomLeft.y - 112) * 2);
    EXPECT_EQ(mismatches(shot, left, top, sharp, 160, 224, 1), 0) << file << " at " << left << "," << top;
    // The check can tell: the plain picture blown up to the same size is far off.
    EXPECT_GT(mismatches(shot, left, top, plain, 160, 224, 2), 160 * 224 / 20);
}

}  // namespace
