#include "engine/core/RenderTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/DrawTree.h"

namespace engine {

namespace {

constexpr int kJpegQuality = 90;

}  // namespace

RenderTarget* RenderTarget::create(int width, int height) {
    return initAndAutorelease(new (std::nothrow) RenderTarget(), width, height);
}

bool RenderTarget::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RENDER: cannot make a %dx%d picture", width, height);
        return false;
    }
    _surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (_surface) _renderer.reset(SDL_CreateSoftwareRenderer(_surface.get()));
    if (!_renderer) {
        log("RENDER: cannot make a %dx%d picture: %s", width, height, SDL_GetError());
        return false;
    }
    return true;
}

RenderTarget::~RenderTarget() {
    _drawer.reset();  // takes back the pictures' textures while the SDL renderer lives
    Texture::forgetRenderer(_renderer.get());
}

void RenderTarget::begin() {
    SDL_RenderSetClipRect(_renderer.get(), nullptr);
    SDL_SetRenderDrawColor(_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(_renderer.get());
}

// The design area fills the picture as it fills the device's frame: one
// scale, centred, black bars where the aspects differ.
void RenderTarget::visit(Node* node) {
    const View* view = Engine::getInstance().getView();
    Size picture(float(_surface->w), float(_surface->h));
    Size design = view ? view->getDesignResolutionSize() : picture;
    if (design.width <= 0 || design.height <= 0) design = picture;
    float scale = std::min(picture.width / design.width, picture.height / design.height);
    Rect area((picture.width - design.width * scale) / 2, (picture.height - design.height * scale) / 2,
              design.width * scale, design.height * scale);
    AffineTransform designToPixels{scale, 0, 0, -scale, area.origin.x, area.origin.y + area.size.height};
    if (!_drawer) _drawer = std::make_unique<Renderer>(_renderer.get(), _surface.get());
    drawTree(*_drawer, node, designToPixels, area);
}

void RenderTarget::end() { SDL_RenderFlush(_renderer.get()); }

bool RenderTarget::saveToFile(const std::string& fileName, Format format) {
    std::string path = FileUtils::getWritablePath() + fileName;
    // Written aside and moved into place: a kill never leaves a torn picture, and a link planted
    // under the name (or beside it) is never written through.
    const bool saved = FileUtils::writeFileAtomically(path, [&](SDL_RWops* stream) {
        if (format == Format::PNG) return IMG_SavePNG_RW(_surface.get(), stream, 0) == 0;
        const SdlHandle<SDL_Surface> rgb{SDL_ConvertSurfaceFormat(_surface.get(), SDL_PIXELFORMAT_RGB24, 0)};
        return rgb && IMG_SaveJPG_RW(rgb.get(), stream, 0, kJpegQuality) == 0;
    });
    if (!saved) log("RENDER: cannot save '%s': %s", path.c_str(), SDL_GetError());
    return saved;
}

}  // namespace engine
