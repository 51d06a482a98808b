/*
 * Answers a request for a picture at an exact pixel size from a list of copies made earlier. On a
 * miss, get scales the picture by one of two routes, a surface blit or a pass through a render
 * target, then flips and stores the result. Each request marks its entry; endFrame drops the
 * unmarked ones and clears the marks, so it belongs after the frame's last request.
 */
#include "engine/render/ScaledPictures.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// 32-bit pixels only (every picture is converted to one format on load).
void flipSurface(SDL_Surface* surface, SDL_RendererFlip flip) {
    if (surface->format->BytesPerPixel != 4) return;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(pixels + y * surface->pitch);
        if (flip & SDL_FLIP_HORIZONTAL) std::reverse(row, row + surface->w);
    }
    if (flip & SDL_FLIP_VERTICAL) {
        // Rows swap in pairs towards the middle: with h = 5, 0 with 4 and 1 with 3, while row 2
        // stays.
        for (int top = 0, bottom = surface->h - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels + top * surface->pitch, pixels + top * surface->pitch + surface->w * 4,
                             pixels + bottom * surface->pitch);
        }
    }
}

}  // namespace

ScaledPictures::Copy ScaledPictures::get(const Texture& picture, bool fromPixels, int density, int w, int h,
                                         SDL_RendererFlip flip, bool withTexture) {
    // The key leaves out fromPixels, so a copy made by one route also answers requests for the
    // other.
    auto found = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& entry) {
        return entry.picture == picture.id() && entry.density == density && entry.w == w && entry.h == h &&
               entry.flip == flip;
    });
    if (found == _entries.end()) {
        if (w <= 0 || h <= 0) return {};
        SdlHandle<SDL_Surface> scaled;
        if (fromPixels) {
            if (SDL_Surface* source = picture.pixelsFor(density)) scaled = scaledPixels(source, w, h);
        } else {
            scaled = scaledPixels(picture.textureFor(_renderer, density), w, h);
        }
        if (!scaled) return {};
        if (flip != SDL_FLIP_NONE) flipSurface(scaled.get(), flip);
        // Stored unmarked with a count of 0, so the code below counts a new copy like a found one.
        // Failures are not stored, so the next request tries again.
        _entries.push_back({picture.id(), density, w, h, flip, std::move(scaled), nullptr, false, 0});
        found = _entries.end() - 1;
    }
    Entry& entry = *found;
    // The mark lets the count rise once a frame however often the copy is asked for; the equality
    // lets the picture's pixels go at most once, in the 60th frame on end.
    if (!entry.used && ++entry.frames == kSettledFrames && fromPixels && isLarge(w, h))
        picture.forgetPixels(density);
    entry.used = true;
    if (withTexture && !entry.texture)
        entry.texture.reset(SDL_CreateTextureFromSurface(_renderer, entry.pixels.get()));
    if (withTexture && !entry.texture) return {};
    return {entry.texture.get(), entry.pixels.get()};
}

// The renderer scales the picture's texture into a target of its own (the
// pixels SDL_BlitScaled gives) and reads it back: the picture need not keep
// or decode again the pixels its texture was made of.
SdlHandle<SDL_Surface> ScaledPictures::scaledPixels(SDL_Texture* picture, int w, int h) {
    if (!picture) return nullptr;
    SdlHandle<SDL_Surface> scaled(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Texture* target = scaled ? canvas(w, h) : nullptr;
    if (!target) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, target) != 0) return nullptr;
    // A plain copy of the scaled pixels: the blend happens when the copy is drawn (which sets these again).
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    // Modulation left from an earlier draw would be baked into the stored copy.
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    const SDL_Rect area{0, 0, w, h};
    // The read takes the current target's pixels, so it comes before the previous target is put
    // back.
    const bool ok =
        SDL_RenderCopy(_renderer, picture, nullptr, &area) == 0 &&
        SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_ARGB8888, scaled->pixels, scaled->pitch) == 0;
    SDL_SetRenderTarget(_renderer, previous);
    return ok ? std::move(scaled) : nullptr;
}

// SDL's software renderer scales a copy onto its target with this blit: the same pixels, without a target.
SdlHandle<SDL_Surface> ScaledPictures::scaledPixels(SDL_Surface* source, int w, int h) {
    SdlHandle<SDL_Surface> scaled(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &mode);
    // Blending would mix the source with the new surface's empty pixels. The source is the
    // picture's own, so its mode is put back afterwards.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool ok = SDL_BlitScaled(source, nullptr, scaled.get(), nullptr) == 0;
    SDL_SetSurfaceBlendMode(source, mode);
    return ok ? std::move(scaled) : nullptr;
}

bool ScaledPictures::isLarge(int w, int h) const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    // On a 1280 x 720 target, 640 x 720 just counts: 460800 * 2 = 921600.
    return int64_t(w) * h * 2 >= int64_t(width) * height;
}

SDL_Texture* ScaledPictures::canvas(int w, int h) {
    _canvasUsed = true;
    if (_canvas && w <= _canvasWidth && h <= _canvasHeight) return _canvas.get();
    _canvas.reset();
    // Each side grows on its own: 300 x 100 followed by 100 x 200 gives 300 x 200.
    _canvasWidth = std::max(w, _canvasWidth);
    _canvasHeight = std::max(h, _canvasHeight);
    _canvas.reset(SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    _canvasWidth, _canvasHeight));
    // Zeroed so that the next try asks for its own size, not the one that failed.
    if (!_canvas) _canvasWidth = _canvasHeight = 0;
    return _canvas.get();
}

void ScaledPictures::endFrame() {
    if (!_canvasUsed) {
        _canvas.reset();
        _canvasWidth = _canvasHeight = 0;
    }
    _canvasUsed = false;
    std::erase_if(_entries, [](Entry& entry) {
        if (entry.used) {
            entry.used = false;
            return false;
        }
        return true;
    });
}

}  // namespace engine
