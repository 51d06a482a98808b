// Blends onto a 32-bit ARGB surface in plain loops the compiler vectorises,
// giving the pixels SDL's software renderer gives for the same draw (its
// blended fills and modulated copies go pixel by pixel through generic code,
// several times slower). Rectangles are in the target's pixels and already
// clipped to it; both surfaces are ARGB8888.
#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

namespace engine {

// Fills `area` with a colour blended by its alpha, as a blended fill of SDL's.
void blendFill(SDL_Surface* target, const SDL_Rect& area, SDL_Color color);

// Blends the source's pixels into `area`, the source's top-left pixel lying at
// `origin` in the target, its colour and alpha multiplied by `modulation`, as
// a blended copy of SDL's (which blends a copy with no modulation by a formula
// of its own).
void blendCopy(SDL_Surface* target, const SDL_Rect& area, const SDL_Surface* source, SDL_Point origin,
               SDL_Color modulation);

// Copies the source's pixels into `area` as they are (an opaque picture).
void copyPixels(SDL_Surface* target, const SDL_Rect& area, const SDL_Surface* source, SDL_Point origin);

}  // namespace engine
