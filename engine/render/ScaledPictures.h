// Pictures scaled once to the size a software renderer draws them at, so a
// scaled picture that stays (a dragged run at 1.04, a card at another frame's
// scale) is a plain copy each frame rather than a scaled blend. A copy lives
// while it is asked for in every built frame. Owned by a Renderer, for its
// SDL renderer; destroy it before that renderer (its copies go with it).
// Copies are scaled from the picture's pixels where the renderer draws from
// them, else from its texture (through a canvas kept only while copies are
// being made), so no picture keeps or decodes again its pixels for them.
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
    // asked, scaled from that variant's pixels when `fromPixels` (else from its
    // texture): its pixels, and a texture of them when asked for (both live
    // while the copy does); nulls when it cannot be made. A copy of pixels as
    // large as half the target, asked for in kSettledFrames frames on end,
    // is all that is kept of them: the picture lets go of its own.
    struct Copy {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
    };
    Copy get(const Texture& picture, bool fromPixels, int density, int w, int h, SDL_RendererFlip flip,
             bool withTexture);
    static constexpr int kSettledFrames = 60;
    // Drops the copies nobody asked for since the previous call, and the
    // canvas when no copy was made through it.
    void endFrame();

  private:
    struct Entry {
        uint64_t picture;
        int density, w, h;
        SDL_RendererFlip flip;
        SdlHandle<SDL_Surface> pixels;
        SdlHandle<SDL_Texture> texture;
        bool used;
        int frames;  // asked for in so many frames on end
    };
    // The texture's pixels at w x h (ARGB8888); null when they cannot be made.
    SdlHandle<SDL_Surface> scaledPixels(SDL_Texture* picture, int w, int h);
    // The surface's pixels at w x h, as the texture's would be.
    static SdlHandle<SDL_Surface> scaledPixels(SDL_Surface* source, int w, int h);
    // At least half the target's pixels.
    bool isLarge(int w, int h) const;
    // A target to scale into, at least w x h; grown as needed and kept, so
    // pictures swelling frame by frame do not make a new one each frame.
    SDL_Texture* canvas(int w, int h);

    SDL_Renderer* _renderer;
    std::vector<Entry> _entries;
    SdlHandle<SDL_Texture> _canvas;
    int _canvasWidth = 0, _canvasHeight = 0;
    bool _canvasUsed = false;
};

}  // namespace engine
