// The cost of drawing a table-like frame through the engine, against a bare
// SDL loop drawing the same pictures, and the cost of an idle frame.
//
//   EngineDraw:  a full-window background + 60 card-sized alpha sprites, drawn
//                by Renderer::drawScene into a 640x1136 software renderer.
//   BareSdl:     the same textures drawn with SDL_RenderCopy in a plain loop.
//   IdleFrame:   Engine::stepFrame with nothing changed; "drawn" counts the
//                frames it drew (0 expected).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DrawScene.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kCards = 60;
constexpr int kCardWidth = 80, kCardHeight = 112;

// A picture with a soft, partly transparent border, as a card picture has.
void writeCardPicture(const std::string& path) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCardWidth, kCardHeight, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kCardHeight; ++y) {
        for (int x = 0; x < kCardWidth; ++x) {
            int edge = std::min(std::min(x, kCardWidth - 1 - x), std::min(y, kCardHeight - 1 - y));
            Uint8 alpha = Uint8(edge >= 4 ? 255 : edge * 60);
            auto* pixel = static_cast<Uint32*>(surface->pixels) + y * surface->pitch / 4 + x;
            *pixel = SDL_MapRGBA(surface->format, Uint8(200 + x % 50), 230, Uint8(255 - y), alpha);
        }
    }
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

void writeBackground(const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kHeight; ++y) {
        SDL_Rect row{0, y, kWidth, 1};
        SDL_FillRect(surface, &row, SDL_MapRGBA(surface->format, 0, Uint8(60 + y / 10), 20, 255));
    }
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

// Where the 60 cards lie: seven fanned columns and a few piles, like a table in play.
Vec2 cardPlace(int i) {
    int column = i % 7, row = i / 7;
    return {50.f + column * 90.f, 900.f - row * 40.f};
}

struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("engine-draw-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        writeBackground((folder / "background.png").string());
        writeCardPicture((folder / "card.png").string());
        FileUtils::setAssetRoot(folder.string() + "/");
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<Renderer>(sdl);
        view = std::make_unique<View>("bench", Size(kWidth, kHeight));
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);

        scene = Scene::create();
        scene->retain();
        Sprite* background = Sprite::create("background.png");
        background->setPosition(kWidth / 2.f, kHeight / 2.f);
        scene->addChild(background);
        for (int i = 0; i < kCards; ++i) {
            Sprite* card = Sprite::create("card.png");
            card->setPosition(cardPlace(i));
            scene->addChild(card, 1);
        }
    }
    ~Fixture() {
        scene->release();
        renderer.reset();  // before the SDL renderer: it takes back the pictures' textures
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<View> view;
    Scene* scene = nullptr;
};

void EngineDraw(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) engine::drawScene(*fixture.renderer, fixture.scene, *fixture.view);
    benchmark::DoNotOptimize(fixture.surface->pixels);
}
BENCHMARK(EngineDraw)->Unit(benchmark::kMicrosecond);

void BareSdl(benchmark::State& state) {
    Fixture fixture;
    SDL_Texture* background = TextureCache::getInstance().load("background.png")->textureFor(fixture.sdl);
    SDL_Texture* card = TextureCache::getInstance().load("card.png")->textureFor(fixture.sdl);
    SDL_SetTextureBlendMode(card, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Rect> places;
    for (int i = 0; i < kCards; ++i) {
        Vec2 p = cardPlace(i);
        places.push_back(
            {int(p.x) - kCardWidth / 2, kHeight - int(p.y) - kCardHeight / 2, kCardWidth, kCardHeight});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(fixture.sdl, 0, 0, 0, 255);
        SDL_RenderClear(fixture.sdl);
        SDL_RenderCopy(fixture.sdl, background, nullptr, nullptr);
        for (const SDL_Rect& place : places) SDL_RenderCopy(fixture.sdl, card, nullptr, &place);
        SDL_RenderPresent(fixture.sdl);
    }
    benchmark::DoNotOptimize(fixture.surface->pixels);
}
BENCHMARK(BareSdl)->Unit(benchmark::kMicrosecond);

void IdleFrame(benchmark::State& state) {
    Fixture fixture;
    Engine& engine = Engine::getInstance();
    engine.setView(std::make_unique<View>(*fixture.view));
    engine.setRenderer(fixture.renderer.get());
    engine.runWithScene(fixture.scene);
    // The first frame draws the new scene: proof that a 0 below means "skipped".
    state.counters["first_drawn"] = engine.stepFrame(1.f / 60) ? 1 : 0;
    int64_t drawn = 0;
    for (auto _ : state) drawn += engine.stepFrame(1.f / 60) ? 1 : 0;
    state.counters["drawn"] = double(drawn);
    engine.setRenderer(nullptr);
    engine.reset();
}
BENCHMARK(IdleFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
