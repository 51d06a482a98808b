// Pictures scaled once to the size a software renderer draws them at, so a
// scaled picture that stays (a dragged run at 1.04, a card at another frame's
// scale) is a plain copy each frame rather than a scaled blend. A copy lives
// while it is asked for in every built frame. Owned by a Renderer, for its
// SDL renderer; destroy it before that renderer (its copies go with it).
// A picture scaled to a new size every frame (a swelling ring) keeps its
// decoded pixels here while it is, so they are not decoded from its file again
// for each new size; they go at the end of the first frame that makes no copy of it.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <vector>

#include "engine/render/SdlHandle.h"

namespace engine {

class Texture;

class ScaledPictures {
  public:
    explicit ScaledPictures(SDL_Renderer* renderer) : _renderer(renderer) {}
    ScaledPictures(const ScaledPictures&) = delete;
    ScaledPictures& operator=(const ScaledPictures&) = delete;

    // The picture's variant of a density at exactly w x h pixels, flipped as
    // asked, as a texture and as the pixels it was made of (both live while
    // the copy does); nulls when it cannot be made.
    struct Copy {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
    };
    Copy get(const Texture& picture, int density, int w, int h, SDL_RendererFlip flip);
    // Drops the copies nobody asked for since the previous call.
    void endFrame();

  private:
    struct Entry {
        uint64_t picture;
        int density, w, h;
        SDL_RendererFlip flip;
        SdlHandle<SDL_Surface> pixels;
        SdlHandle<SDL_Texture> texture;
        bool used;
    };
    // Decoded pixels of a picture variant that copies are made from.
    struct Source {
        uint64_t picture;
        int density;
        SdlHandle<SDL_Surface> pixels;
        bool used;
    };
    // The pixels to scale from (the picture's own, or the ones kept here); null when there are none.
    SDL_Surface* sourceFor(const Texture& picture, int density);

    SDL_Renderer* _renderer;
    std::vector<Entry> _entries;
    std::vector<Source> _sources;
};

}  // namespace engine
