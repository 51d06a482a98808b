// Drawing only what changed: after each kind of change a damage-tracked frame
// holds exactly the pixels of a full redraw of the same scene.
#include <cstring>
#include <functional>
#include <string>

#include "RenderFixture.h"
#include "engine/scene/Sprite.h"

namespace engine::test {

namespace {

// Compares whole rows, padding included, so a single differing byte fails. The number of rows
// comes from the first frame alone: both frames must have the same height.
bool samePixels(const Frame& a, const Frame& b) {
    const SDL_Surface* x = a.surface();
    const SDL_Surface* y = b.surface();
    return x->pitch == y->pitch && std::memcmp(x->pixels, y->pixels, size_t(x->pitch) * x->h) == 0;
}

}  // namespace

class DamageTest : public RenderTest {
  protected:
    // Every pixel different, so a copy sampled a pixel off shows.
    void writeGradient(const std::string& name, int width, int height) {
        // RGBA32 fixes the order of the bytes in memory as red, green, blue, alpha on any machine,
        // which the four byte writes below rely on.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The pitch is in bytes and may be larger than width * 4, so rows are found
                // through it.
                auto* pixel = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
                pixel[0] = Uint8(x * 255 / width);
                pixel[1] = Uint8(y * 255 / height);
                pixel[2] = Uint8((x * 7 + y * 13) % 256);
                pixel[3] = 255;
            }
        }
        ASSERT_EQ(IMG_SavePNG(surface, (_assets / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }
};

TEST_F(DamageTest, EachKindOfChangeRedrawsToTheFullFrame) {
    writeGradient("gradient.png", 20, 20);
    // Both frames draw the same scene with the same calls, and just one of them tracks damage, so
    // a difference between them comes from the tracking.
    Frame tracked(200, 200), full(200, 200);
    tracked.renderer().setDamageTracking(true);
    Scene* scene = Scene::create();
    scene->retain();
    Sprite* back = Sprite::create("blue.png");  // opaque, scaled to cover the frame
    back->setScale(5, 3.4f);
    back->setPosition(100, 100);
    scene->addChild(back);
    Node* group = Node::create();
    scene->addChild(group, 1);
    Sprite* red = Sprite::create("red.png");
    red->setPosition(60, 60);
    group->addChild(red);
    Sprite* half = Sprite::create("halfwhite.png");
    half->setPosition(70, 70);
    group->addChild(half);
    Sprite* small = Sprite::create("gradient.png");  // scaled and small: never cut by a damaged rectangle
    small->setScale(1.37f);
    small->setPosition(140, 140);
    scene->addChild(small, 2);
    Sprite* dot = Sprite::create("halfwhite.png");
    dot->setScale(0.3f);
    dot->setPosition(120, 150);
    scene->addChild(dot, 3);
    Sprite* top = Sprite::create("green.png");
    top->setPosition(30, 170);
    scene->addChild(top, 4);

    // The steps build on each other, so their order is part of the test. Red starts under half and
    // rises over it with z-order 1; the group then goes from 1 to 5, past small, dot and top at 2,
    // 3 and 4. A node that moves or hides also needs the place it left redrawn, not just the place
    // it reached. Half is not used again after its removal, as the test holds no reference of its
    // own to it.
    const struct {
        const char* change;
        std::function<void()> apply;
    } steps[] = {
        {"first frame", [] {}},
        {"move", [&] { red->setPosition(64.5f, 58); }},
        {"under becomes over", [&] { red->setZOrder(1); }},
        {"a parent moves in the draw order", [&] { group->setZOrder(5); }},
        {"opacity", [&] { half->setOpacity(40); }},
        {"tint",
         [&] {
             red->setColor({255, 128, 0});
         }},
        {"a small dot crosses a scaled picture", [&] { dot->setPosition(138, 146); }},
        {"again", [&] { dot->setPosition(151.3f, 139); }},
        {"hidden", [&] { top->setVisible(false); }},
        {"shown elsewhere",
         [&] {
             top->setVisible(true);
             top->setPosition(100, 20);
         }},
        {"removed", [&] { half->removeFromParent(); }},
        {"scaled", [&] { red->setScale(1.04f); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        tracked.draw(scene);
        full.draw(scene);
        EXPECT_TRUE(samePixels(tracked, full));
        // Guards the comparison above: a step that caused no drawing would not have exercised the
        // tracking.
        EXPECT_FALSE(tracked.renderer().lastDrawn().empty());
    }
    // Nothing changed on screen: nothing drawn.
    red->setPosition(red->getPosition() + Vec2(0.01f, 0));
    // The position did change, by a hundredth of a pixel, so the frame may stay empty only if
    // damage is judged by where things land on screen and not by whether a setter was called.
    tracked.draw(scene);
    EXPECT_TRUE(tracked.renderer().lastDrawn().empty());
    EXPECT_EQ(tracked.renderer().lastDrawCalls(), 0u);
    scene->release();
}

}  // namespace engine::test
