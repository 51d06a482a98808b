#include "host/FrameSurface.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/core/DrawScene.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace host {

FrameSurface::~FrameSurface() = default;

bool FrameSurface::create(int width, int height) {
    // Made again at another size: the old drawing goes first, its surface last.
    _renderer.reset();
    _sdlRenderer.reset();
    _surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (_surface) _sdlRenderer.reset(SDL_CreateSoftwareRenderer(_surface.get()));
    if (!_sdlRenderer) {
        engine::log("klondike: cannot make a %dx%d frame surface (%s)", width, height, SDL_GetError());
        return false;
    }
    _renderer = std::make_unique<engine::Renderer>(_sdlRenderer.get(), _surface.get());
    // The surface keeps its pixels between frames: each frame redraws only what changed.
    _renderer->setDamageTracking(true);
    return true;
}

void FrameSurface::drawRunningScene() {
    engine::Engine& engine = engine::Engine::getInstance();
    if (!_renderer || !engine.getView()) return;
    if (engine::Scene* scene = engine.getRunningScene()) {
        engine::drawScene(*_renderer, scene, *engine.getView());
    } else {
        SDL_SetRenderDrawColor(_sdlRenderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(_sdlRenderer.get());
    }
}

bool FrameSurface::savePng(const std::string& path) const {
    if (!_surface) return false;
    // Draw calls may still be batched inside SDL; the picture must hold all of them.
    SDL_RenderFlush(_sdlRenderer.get());
    if (IMG_SavePNG(_surface.get(), path.c_str()) != 0) {
        engine::log("klondike: cannot save the screenshot '%s' (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace host
