// Drawing only what changed: random play, dialogs and the idle hint on the
// headless engine, every drawn frame of the damage-tracked surface compared
// with a full redraw of the same scene on a second surface; and a frame in
// which nothing on screen changed draws nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/core/DrawScene.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameDirty.h"

namespace {

using namespace table_test;

// A frame-sized software surface with an engine renderer over it.
struct Surface {
    explicit Surface(const engine::Size& frame) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, int(frame.width), int(frame.height), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        // Given its surface, as the headless host and the software window give it: the renderer draws onto
        // it.
        renderer = std::make_unique<engine::Renderer>(sdl, surface);
    }
    ~Surface() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    bool samePixels(const Surface& other) const {
        return surface->pitch == other.surface->pitch &&
               std::memcmp(surface->pixels, other.surface->pixels, size_t(surface->pitch) * surface->h) == 0;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

// The engine draws into `tracked`; after each drawn frame the same scene is
// drawn whole into `full` and the two are compared.
class DamageDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tracked.renderer->setDamageTracking(true);
        tracked.renderer->setPresenter([this](const std::vector<SDL_Rect>&) { compareWithFullRedraw(); });
        engine::Engine::getInstance().setRenderer(tracked.renderer.get());
    }
    void TearDown() override { engine::Engine::getInstance().setRenderer(nullptr); }

    void compareWithFullRedraw() {
        engine::Engine& engine = engine::Engine::getInstance();
        engine::drawScene(*full.renderer, engine.getRunningScene(), *engine.getView());
        ++framesCompared;
        if (mismatches++ == 0 && !tracked.samePixels(full)) {
            IMG_SavePNG(tracked.surface, "/tmp/klondike-damage-tracked.png");
            IMG_SavePNG(full.surface, "/tmp/klondike-damage-full.png");
            ADD_FAILURE() << "frame " << engine.getFrameCount()
                          << " differs from a full redraw (pictures in /tmp/klondike-damage-*.png)";
        } else if (tracked.samePixels(full)) {
            mismatches = 0;
        }
    }

    // One random action: mostly play, sometimes a toolbar button (dialogs,
    // undo, restart) or a tap anywhere (a dialog's buttons, its outside).
    void actRandomly(std::mt19937& random) {
        std::vector<Poker*> playable;
        for (Poker* poker : play.game.cards()) {
            if (poker->isTouchEnabled() && poker->isShowing()) playable.push_back(poker);
        }
        static const char* const kButtons[] = {"ui_res/Bt_Set.png", "ui_res/Bt_Tips.png",
                                               "ui_res/Bt_CheXiao.png", "ui_res/Bt_Replay.png",
                                               "ui_res/Bt_GameCenter.png"};
        const int choice = int(random() % 20);
        if (choice < 4 || playable.empty()) {
            if (!play.table()->getBeganVector().empty())
                play.draw();
            else
                play.tapStockSlot();
        } else if (choice < 11) {
            play.tapCard(playable[random() % playable.size()]->getID());
        } else if (choice < 14) {
            Poker* moving = playable[random() % playable.size()];
            std::vector<Poker*> all = play.game.cards();
            play.game.drag(play.visiblePoint(moving->getID()), all[random() % all.size()]->getPosition(), 8);
        } else if (choice < 16) {
            if (engine::Node* button = play.game.findByImage(kButtons[random() % std::size(kButtons)])) {
                play.game.tap(button);
            }
        } else {
            play.game.tap({float(random() % 640), float(random() % 1136)});
        }
        play.game.wait(float(random() % 40) / 60);
    }

    PlayTable play;
    Surface tracked{{640, 1136}}, full{{640, 1136}};
    int framesCompared = 0;
    int mismatches = 0;
};

TEST_F(DamageDrawTest, EveryDrawnFrameIsTheFullRedraw) {
    play.game.launch();
    ASSERT_TRUE(play.game.waitForDeal());
    std::mt19937 random(7);
    for (int action = 0; action < 160 && !HasFailure(); ++action) {
        actRandomly(random);
        if (action == 60) play.game.wait(24);  // the idle hint's glow pulses
    }
    EXPECT_GT(framesCompared, 1000);
}

TEST_F(DamageDrawTest, AFrameWithNothingChangedOnScreenDrawsNothing) {
    play.game.launch();
    ASSERT_TRUE(play.game.waitForDeal());
    play.game.wait(3);
    engine::Renderer& renderer = *tracked.renderer;
    // A frame is built although nothing changed on screen: nothing is drawn.
    Poker* card = play.game.cards().front();
    card->setPosition(card->getPosition() + engine::Vec2(0.01f, 0));  // less than a pixel
    engine::markFrameDirty();
    ASSERT_TRUE(engine::Engine::getInstance().stepFrame(kFrameTime));
    EXPECT_EQ(renderer.lastDrawCalls(), 0u);
    EXPECT_TRUE(renderer.lastDrawn().empty());
    // One card moved: only its old and new places are drawn, a small part of the frame.
    card->setPosition(card->getPosition() + engine::Vec2(3, 0));
    ASSERT_TRUE(engine::Engine::getInstance().stepFrame(kFrameTime));
    ASSERT_FALSE(renderer.lastDrawn().empty());
    long pixels = 0;
    for (const SDL_Rect& area : renderer.lastDrawn()) pixels += long(area.w) * area.h;
    EXPECT_LT(pixels, 640L * 1136 / 20);
    EXPECT_GT(renderer.lastDrawCalls(), 0u);
}

}  // namespace
