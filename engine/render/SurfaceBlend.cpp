#include "engine/render/SurfaceBlend.h"

#include <algorithm>
#include <cstdint>

// The loops work a pixel at a time with a fixed loop over its channels and
// no branch the compiler cannot turn into a select, so it vectorises them
// (this file is built with -O3 where the build optimises).
namespace engine {

namespace {

// x * y / 255, truncated (SDL's multiply), for x and y up to 255.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    const uint32_t p = x * y + 1;
    return (p + (p >> 8)) >> 8;
}

inline uint32_t channel(uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xff; }

constexpr int kAlpha = 3;  // channel 3 of 0xAARRGGBB; 2, 1, 0 are red, green, blue

uint32_t* row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

const uint32_t* row(const SDL_Surface* surface, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                             y * surface->pitch);
}

// SDL's modulated blend: colour and alpha multiplied by the modulation, the
// colour premultiplied by that alpha, the destination kept by 255 - alpha.
// (A modulation of 255 and an alpha of 255 change nothing, so this is also
// what SDL gives when only some of them are set.)
void modulatedRow(uint32_t* to, const uint32_t* from, int count, const uint32_t (&modulation)[4]) {
    for (int x = 0; x < count; ++x) {
        const uint32_t s = from[x], d = to[x];
        const uint32_t a = mul255(channel(s, kAlpha), modulation[kAlpha]);
        const uint32_t keep = 255 - a;
        uint32_t out = (a + mul255(keep, channel(d, kAlpha))) << 24;
        for (int c = 0; c < kAlpha; ++c)
            out |= (mul255(mul255(channel(s, c), modulation[c]), a) + mul255(keep, channel(d, c))) << (8 * c);
        to[x] = out;
    }
}

// SDL's blend of an unmodulated copy: source and destination each shifted
// down by 8 on their own (the source's alpha counted as 255), an opaque pixel
// copied, a clear one skipped.
void pixelAlphaRow(uint32_t* to, const uint32_t* from, int count) {
    for (int x = 0; x < count; ++x) {
        const uint32_t s = from[x], d = to[x];
        const uint32_t a = channel(s, kAlpha), keep = 255 - a;
        uint32_t out = (((255 * a) >> 8) + ((keep * channel(d, kAlpha)) >> 8)) << 24;
        for (int c = 0; c < kAlpha; ++c)
            out |= (((channel(s, c) * a) >> 8) + ((keep * channel(d, c)) >> 8)) << (8 * c);
        to[x] = a == 255 ? s : a == 0 ? d : out;
    }
}

}  // namespace

void blendFill(SDL_Surface* target, const SDL_Rect& area, SDL_Color color) {
    // SDL premultiplies the colour once; the alpha channel gains the alpha itself.
    const uint32_t a = color.a, keep = 255 - a;
    const uint32_t source[4] = {mul255(color.b, a), mul255(color.g, a), mul255(color.r, a), a};
    const int width = area.w;  // a local: the pixels written cannot be the rectangle
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* pixels = row(target, y) + area.x;
        for (int x = 0; x < width; ++x) {
            const uint32_t d = pixels[x];
            uint32_t out = 0;
            for (int c = 0; c <= kAlpha; ++c) out |= (source[c] + mul255(keep, channel(d, c))) << (8 * c);
            pixels[x] = out;
        }
    }
}

void blendCopy(SDL_Surface* target, const SDL_Rect& area, const SDL_Surface* source, SDL_Point origin,
               SDL_Color modulation) {
    const bool modulated =
        modulation.r != 255 || modulation.g != 255 || modulation.b != 255 || modulation.a != 255;
    const uint32_t factors[4] = {modulation.b, modulation.g, modulation.r, modulation.a};
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* to = row(target, y) + area.x;
        const uint32_t* from = row(source, y - origin.y) + (area.x - origin.x);
        if (modulated) {
            modulatedRow(to, from, area.w, factors);
        } else {
            pixelAlphaRow(to, from, area.w);
        }
    }
}

void copyPixels(SDL_Surface* target, const SDL_Rect& area, const SDL_Surface* source, SDL_Point origin) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        const uint32_t* from = row(source, y - origin.y) + (area.x - origin.x);
        std::copy(from, from + area.w, row(target, y) + area.x);
    }
}

}  // namespace engine
