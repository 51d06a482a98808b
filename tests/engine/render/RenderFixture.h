// Shared by the drawing tests: a temporary asset folder with small generated
// pictures, a captured log, and a software-rendered frame whose pixels the
// tests read back.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/DrawScene.h"
#include "engine/core/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace engine::test {

struct Pixel {
    uint8_t r, g, b, a;
};

inline Pixel pixelAt(SDL_Surface* surface, int x, int y) {
    Uint32 value = 0;
    SDL_LockSurface(surface);
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    value = *reinterpret_cast<Uint32*>(row + x * surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    Pixel pixel{};
    SDL_GetRGBA(value, surface->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
    return pixel;
}

// Pictures are made here rather than taken from the game's assets, so every
// size and colour a test checks is in plain sight.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _assets = std::filesystem::temp_directory_path() /
                  ("render-test-" + std::to_string(::getpid()) + "-" + std::to_string(_counter++));
        std::filesystem::create_directories(_assets);
        // Text is drawn in the fonts the game ships with its assets.
        std::filesystem::create_directory_symlink(KLONDIKE_TEST_ASSETS "/fonts", _assets / "fonts");
        FileUtils::setAssetRoot(_assets.string() + "/");
        FileUtils::setWritablePath(_assets.string() + "/out/");
        TextureCache::getInstance().clear();
        setLogSink([this](const std::string& line) { _log.push_back(line); });
        writePicture("red.png", 40, 60, {255, 0, 0, 255});
        writePicture("blue.png", 40, 60, {0, 0, 255, 255});
        writePicture("green.png", 20, 20, {0, 255, 0, 255});
        writePicture("halfwhite.png", 20, 20, {255, 255, 255, 128});
    }

    void TearDown() override {
        AutoreleasePool::getInstance().drain();
        setLogSink({});
        TextureCache::getInstance().clear();
        std::filesystem::remove_all(_assets);
    }

    void writePicture(const std::string& name, int width, int height, Pixel color) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
        ASSERT_EQ(IMG_SavePNG(surface, (_assets / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    std::filesystem::path _assets;
    std::vector<std::string> _log;
    static inline int _counter = 0;
};

// A device frame drawn by the software renderer, as the headless runner draws
// (which also hands the renderer its surface, so it blends onto it itself).
class Frame {
  public:
    Frame(int width, int height, Size design, bool blendsOnSurface = false)
        : _view("test", Size(float(width), float(height))) {
        _view.setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ShowAll);
        _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        _renderer = std::make_unique<Renderer>(_sdl, blendsOnSurface ? _surface : nullptr);
    }
    Frame(int width, int height) : Frame(width, height, Size(float(width), float(height))) {}
    ~Frame() {
        _renderer.reset();  // before the SDL renderer: it takes back the pictures' textures
        SDL_DestroyRenderer(_sdl);
        SDL_FreeSurface(_surface);
    }

    void draw(Node* scene) { drawScene(*_renderer, scene, _view); }
    Renderer& renderer() { return *_renderer; }
    // A pixel by its frame coordinates (top-left origin, y down).
    Pixel pixel(int x, int y) const { return pixelAt(_surface, x, y); }
    // The pixel under a design point, with design y going up.
    Pixel at(float x, float y) const {
        Rect viewport = _view.getViewportInPixels();
        float scale = _view.getScale();
        return pixel(int(viewport.origin.x + x * scale),
                     int(viewport.origin.y + viewport.size.height - y * scale - 0.5f));
    }
    SDL_Surface* surface() const { return _surface; }

  private:
    View _view;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
};

inline bool isColor(Pixel p, uint8_t r, uint8_t g, uint8_t b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string describe(Pixel p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

}  // namespace engine::test
