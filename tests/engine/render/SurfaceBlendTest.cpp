// The renderer's own blends onto the frame surface (blended fills; blended,
// additive and opaque copies with opacity and tint, at their own size,
// stretched as drawn or from scaled copies) give SDL's pixels, at most one off
// in a channel: the same scenes drawn both ways, over a background of varied
// colours and alphas, at sizes, opacities, clips and places partly off the frame.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "RenderFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"

namespace engine::test {

namespace {

constexpr int kFrameWidth = 160, kFrameHeight = 120;

// The largest difference in any channel of any pixel.
int largestDifference(const Frame& a, const Frame& b) {
    int largest = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const Pixel p = pixelAt(a.surface(), x, y), q = pixelAt(b.surface(), x, y);
            largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                                std::abs(p.a - q.a)});
        }
    }
    return largest;
}

struct Placement {
    const char* name;
    Rect box;         // design points (y up); the frame is 160 x 120
    bool clipped;     // inside a clipping layout of the frame's middle
    uint8_t opacity;  // of the fill or the picture
    Color3B color;    // the fill, or the pictures' tint
    bool additive = false;
    const char* picture = "varied.png";  // 64 x 48; "dot.png" is 7 x 5
};

const Placement kPlacements[] = {
    {"whole frame", {0, 0, 160, 120}, false, 180, Color3B::BLACK},
    {"inside", {10.5f, 20.25f, 70, 50}, false, 150, {200, 40, 90}},
    {"off the left and bottom", {-30, -20, 90, 70}, false, 128, {255, 255, 255}},
    {"off the right and top", {110.7f, 85.3f, 80, 60}, false, 1, {10, 250, 60}},
    {"larger than the frame", {-10, -10, 200, 150}, false, 254, {255, 255, 255}},
    {"thin", {40, 30, 1, 60}, false, 100, {0, 0, 255}},
    {"clipped", {20, 10, 120, 100}, true, 200, {120, 130, 140}},
    {"clipped, off the frame", {-40, 60, 120, 100}, true, 255, {255, 255, 255}},
    {"own size", {10, 20, 64, 48}, false, 255, {255, 255, 255}},
    {"own size, tinted", {31, 52, 64, 48}, false, 255, {90, 200, 255}},
    {"own size, additive", {30, 40, 64, 48}, false, 170, {250, 120, 30}, true},
    {"own size, additive, clipped", {5, 3, 64, 48}, true, 255, {255, 255, 255}, true},
    {"scaled, additive", {-7, 11, 110, 90}, false, 140, {255, 255, 255}, true},
    {"small", {12.3f, 14.6f, 20, 15}, false, 200, {100, 255, 180}},
    {"small, additive", {50, 60, 31, 17}, false, 255, {255, 255, 255}, true},
    {"small, enlarged", {70.4f, 10.2f, 33, 21}, false, 230, {255, 140, 140}, false, "dot.png"},
    {"small, enlarged, additive", {100, 80, 40, 29}, false, 90, {255, 255, 255}, true, "dot.png"},
    {"small, off the frame", {150, 110, 20, 30}, false, 255, {255, 255, 255}, true, "dot.png"},
    {"small, clipped", {25, 20, 30, 20}, true, 255, {200, 200, 255}, true},
};

}  // namespace

class SurfaceBlendTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeVaried("varied.png", false);
        writeVaried("opaque.png", true);
        writeVaried("dot.png", false, 7, 5);
    }

    // Every pixel a different colour (and alpha), so a rounding or a sampling off by one shows.
    void writeVaried(const std::string& name, bool opaque, int width = 64, int height = 48) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                auto* pixel = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
                pixel[0] = Uint8(x * 4);
                pixel[1] = Uint8(255 - y * 5);
                pixel[2] = Uint8((x * 7 + y * 13) % 256);
                pixel[3] = opaque ? 255 : Uint8((x * 11 + y * 3) % 256);
            }
        }
        ASSERT_EQ(IMG_SavePNG(surface, (_assets / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // A varied background (half-transparent in places), then the placement's fill or picture over it.
    Scene* sceneWith(const Placement& placement, bool picture) {
        Scene* scene = Scene::create();
        Sprite* back = Sprite::create("varied.png");
        back->setAnchorPoint({0, 0});
        back->setScale(2.5f);
        scene->addChild(back);
        Node* parent = scene;
        if (placement.clipped) {
            Layout* clip = Layout::create();
            clip->setClippingEnabled(true);
            clip->setPosition(30.5f, 25);
            clip->setContentSize({100, 70});
            scene->addChild(clip, 1);
            parent = clip;
        }
        if (picture) {
            // An opaque picture, copied rather than blended, under the blended one.
            Sprite* opaque = Sprite::create("opaque.png");
            opaque->setAnchorPoint({0, 0});
            opaque->setPosition(placement.box.origin + Vec2(3, 2));
            opaque->setScale(placement.box.size.width / 64, placement.box.size.height / 48);
            opaque->setColor(placement.color);
            parent->addChild(opaque, 1);
            Sprite* sprite = Sprite::create(placement.picture);
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(placement.box.origin);
            const Size size = sprite->getContentSize();
            sprite->setScale(placement.box.size.width / size.width, placement.box.size.height / size.height);
            sprite->setOpacity(placement.opacity);
            sprite->setColor(placement.color);
            sprite->setAdditiveBlending(placement.additive);
            parent->addChild(sprite, 1);
        } else {
            Layout* fill = Layout::create();
            fill->setPosition(placement.box.origin);
            fill->setContentSize(placement.box.size);
            fill->setBackgroundColorType(Layout::BackgroundColorType::Solid);
            fill->setBackgroundColor(placement.color);
            fill->setBackgroundColorOpacity(placement.opacity);
            parent->addChild(fill, 1);
        }
        return scene;
    }
};

TEST_F(SurfaceBlendTest, FillsAndScaledCopiesGiveSdlsPixels) {
    for (const bool picture : {false, true}) {
        for (const Placement& placement : kPlacements) {
            SCOPED_TRACE(std::string(picture ? "picture " : "fill ") + placement.name);
            Frame own(kFrameWidth, kFrameHeight, Size(kFrameWidth, kFrameHeight), true);
            Frame sdl(kFrameWidth, kFrameHeight);
            Scene* scene = sceneWith(placement, picture);
            own.draw(scene);
            sdl.draw(scene);
            EXPECT_LE(largestDifference(own, sdl), 1);
            AutoreleasePool::getInstance().drain();
        }
    }
}

}  // namespace engine::test
