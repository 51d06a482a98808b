// Blends onto a 32-bit ARGB surface in plain loops the compiler vectorises,
// giving the pixels SDL's software renderer gives for the same draw (its
// blended fills, modulated, additive and scaled copies go pixel by pixel
// through generic code, several times slower). Rectangles are in the target's pixels and already
// clipped to it; both surfaces are ARGB8888.
#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

namespace engine {

// Fills `area` with a colour blended by its alpha, as a blended fill of SDL's.
void blendFill(SDL_Surface* target, const SDL_Rect& area, SDL_Color color);

// Draws the source's pixels into `area` by a blend mode (blended, additive or
// copied) as SDL's copy in that mode does, colour and alpha multiplied by
// `modulation`. `placed` is where the whole source lands in the target: a
// size other than the source's stretches it, each target pixel taking the
// source pixel SDL's scaled copies take (nearest, sampled from the placed
// rectangle's corner, so any part of it draws the pixels the whole would).
void drawPixels(SDL_Surface* target, const SDL_Rect& area, const SDL_Surface* source, const SDL_Rect& placed,
                SDL_Color modulation, SDL_BlendMode mode);

}  // namespace engine
