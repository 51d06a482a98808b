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
        for (int top = 0, bottom = surface->h - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels + top * surface->pitch, pixels + top * surface->pitch + surface->w * 4,
                             pixels + bottom * surface->pitch);
        }
    }
}

}  // namespace

ScaledPictures::Copy ScaledPictures::get(const Texture& picture, int density, int w, int h,
                                         SDL_RendererFlip flip) {
    for (Entry& entry : _entries) {
        if (entry.picture == picture.id() && entry.density == density && entry.w == w && entry.h == h &&
            entry.flip == flip) {
            entry.used = true;
            return {entry.texture.get(), entry.pixels.get()};
        }
    }
    if (w <= 0 || h <= 0) return {};
    SDL_Surface* source = sourceFor(picture, density);
    if (!source) return {};
    SdlHandle<SDL_Surface> scaled(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source->format->format));
    if (!scaled) return {};
    // A plain copy of the scaled pixels: the blend happens when the copy is drawn.
    SDL_BlendMode sourceBlend;
    SDL_GetSurfaceBlendMode(source, &sourceBlend);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool ok = SDL_BlitScaled(source, nullptr, scaled.get(), nullptr) == 0;
    SDL_SetSurfaceBlendMode(source, sourceBlend);
    if (ok && flip != SDL_FLIP_NONE) flipSurface(scaled.get(), flip);
    SDL_Texture* texture = ok ? SDL_CreateTextureFromSurface(_renderer, scaled.get()) : nullptr;
    if (!texture) return {};
    _entries.push_back(
        {picture.id(), density, w, h, flip, std::move(scaled), SdlHandle<SDL_Texture>(texture), true});
    return {texture, _entries.back().pixels.get()};
}

SDL_Surface* ScaledPictures::sourceFor(const Texture& picture, int density) {
    for (Source& source : _sources) {
        if (source.picture == picture.id() && source.density == density) {
            source.used = true;
            return source.pixels.get();
        }
    }
    SDL_Surface* pixels = picture.surfaceFor(density);
    if (!pixels) return nullptr;
    // A copy of its own, so the picture may drop its pixels (it has its file) while they are kept here.
    SdlHandle<SDL_Surface> kept(SDL_DuplicateSurface(pixels));
    if (!kept) return pixels;
    picture.releasePixels(density);
    _sources.push_back({picture.id(), density, std::move(kept), true});
    return _sources.back().pixels.get();
}

namespace {

// Keeps what was asked for since the last call, and marks it unasked.
template <typename Kept>
void keepUsed(std::vector<Kept>& kept) {
    std::erase_if(kept, [](Kept& item) {
        if (item.used) {
            item.used = false;
            return false;
        }
        return true;
    });
}

}  // namespace

void ScaledPictures::endFrame() {
    keepUsed(_entries);
    keepUsed(_sources);
}

}  // namespace engine
