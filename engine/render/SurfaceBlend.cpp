#include "engine/render/SurfaceBlend.h"

#include <cstdint>

namespace engine {

namespace {

// x * y / 255, truncated, for x and y up to 255: SDL's multiply.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    const uint32_t p = x * y + 1;
    return (p + (p >> 8)) >> 8;
}

inline uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xff; }

uint32_t* row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

const uint32_t* row(const SDL_Surface* surface, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                             y * surface->pitch);
}

// Premultiplied source over the destination: s + d * (255 - a) / 255 in every channel.
inline uint32_t over(uint32_t d, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t keep = 255 - a;
    return (a + mul255(keep, channel(d, 24))) << 24 | (r + mul255(keep, channel(d, 16))) << 16 |
           (g + mul255(keep, channel(d, 8))) << 8 | (b + mul255(keep, channel(d, 0)));
}

// SDL's blend of an unmodulated copy: each side shifted down by 8 on its own,
// an opaque pixel copied, a clear one skipped.
inline uint32_t pixelAlphaOver(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const uint32_t keep = 255 - a;
    auto mix = [&](int shift, uint32_t source) {
        return ((source * a) >> 8) + ((channel(d, shift) * keep) >> 8);
    };
    return mix(24, 255) << 24 | mix(16, channel(s, 16)) << 16 | mix(8, channel(s, 8)) << 8 |
           mix(0, channel(s, 0));
}

// SDL's modulated blend: colour and alpha multiplied in, the colour then premultiplied.
inline uint32_t modulatedOver(uint32_t s, uint32_t d, SDL_Color m, bool modulateColor, bool modulateAlpha) {
    uint32_t a = channel(s, 24), r = channel(s, 16), g = channel(s, 8), b = channel(s, 0);
    if (modulateColor) {
        r = mul255(r, m.r);
        g = mul255(g, m.g);
        b = mul255(b, m.b);
    }
    if (modulateAlpha) a = mul255(a, m.a);
    if (a < 255) {
        r = mul255(r, a);
        g = mul255(g, a);
        b = mul255(b, a);
    }
    return over(d, a, r, g, b);
}

}  // namespace

void blendFill(SDL_Surface* target, const SDL_Rect& area, SDL_Color color) {
    const uint32_t a = color.a;
    const uint32_t r = mul255(color.r, a), g = mul255(color.g, a), b = mul255(color.b, a);
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* pixels = row(target, y) + area.x;
        for (int x = 0; x < area.w; ++x) pixels[x] = over(pixels[x], a, r, g, b);
    }
}

void blendCopy(SDL_Surface* target, const SDL_Rect& area, const SDL_Surface* source, SDL_Point origin,
               SDL_Color modulation) {
    const bool modulateColor = modulation.r != 255 || modulation.g != 255 || modulation.b != 255;
    const bool modulateAlpha = modulation.a != 255;
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* to = row(target, y) + area.x;
        const uint32_t* from = row(source, y - origin.y) + (area.x - origin.x);
        if (modulateColor || modulateAlpha) {
            for (int x = 0; x < area.w; ++x)
                to[x] = modulatedOver(from[x], to[x], modulation, modulateColor, modulateAlpha);
        } else {
            for (int x = 0; x < area.w; ++x) to[x] = pixelAlphaOver(from[x], to[x]);
        }
    }
}

}  // namespace engine
