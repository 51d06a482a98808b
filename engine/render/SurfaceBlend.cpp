#include "engine/render/SurfaceBlend.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The loops work a pixel at a time with a fixed loop over its channels and
// no branch the compiler cannot turn into a select, so it vectorises them
// (this file is built with -O3 where the build optimises).
// On x86-64 Linux each blend is also built for AVX2, picked once at load where the processor has it.
#if defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDER_VECTORS
#endif

namespace engine {

namespace {

// x * y / 255, truncated (SDL's multiply), for x and y up to 255.
// Row loops are inlined into the blends, so they are built for the blends' processor too.
#define ROW [[gnu::always_inline]] inline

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
ROW void modulatedRow(uint32_t* to, const uint32_t* from, int count, const uint32_t (&modulation)[4]) {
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
// down by 8 on their own (the source's alpha counted as 255).
ROW void pixelAlphaSpan(uint32_t* to, const uint32_t* from, int count) {
    for (int x = 0; x < count; ++x) {
        const uint32_t s = from[x], d = to[x];
        const uint32_t a = channel(s, kAlpha), keep = 255 - a;
        uint32_t out = (((255 * a) >> 8) + ((keep * channel(d, kAlpha)) >> 8)) << 24;
        for (int c = 0; c < kAlpha; ++c)
            out |= (((channel(s, c) * a) >> 8) + ((keep * channel(d, c)) >> 8)) << (8 * c);
        to[x] = out;
    }
}

// As SDL does, an opaque pixel is copied and a clear one skipped: most of a
// picture's pixels (a card's face, the space around a glow) go by whole runs.
ROW void pixelAlphaRow(uint32_t* to, const uint32_t* from, int count) {
    auto alpha = [from](int x) { return from[x] >> 24; };
    for (int x = 0; x < count;) {
        int end = x;
        while (end < count && alpha(end) == 255) ++end;
        std::copy(from + x, from + end, to + x);
        while (end < count && alpha(end) == 0) ++end;
        x = end;
        while (end < count && alpha(end) != 0 && alpha(end) != 255) ++end;
        pixelAlphaSpan(to + x, from + x, end - x);
        x = end;
    }
}

// SDL's additive copy: colour and alpha multiplied by the modulation, the
// colour premultiplied by that alpha and added to the destination's,
// saturating; the destination's alpha stays.
ROW void additiveRow(uint32_t* to, const uint32_t* from, int count, const uint32_t (&modulation)[4]) {
    for (int x = 0; x < count; ++x) {
        const uint32_t s = from[x], d = to[x];
        const uint32_t a = mul255(channel(s, kAlpha), modulation[kAlpha]);
        uint32_t out = d & 0xff000000u;
        for (int c = 0; c < kAlpha; ++c)
            out |= std::min(mul255(mul255(channel(s, c), modulation[c]), a) + channel(d, c), 255u) << (8 * c);
        to[x] = out;
    }
}

// SDL's copy without blending: colour and alpha multiplied by the modulation, written as they are.
ROW void tintedRow(uint32_t* to, const uint32_t* from, int count, const uint32_t (&modulation)[4]) {
    for (int x = 0; x < count; ++x) {
        const uint32_t s = from[x];
        uint32_t out = 0;
        for (int c = 0; c <= kAlpha; ++c) out |= mul255(channel(s, c), modulation[c]) << (8 * c);
        to[x] = out;
    }
}

// The source column (or row) SDL's scaled copies take for each target pixel
// of a stretch from `from` to `to` pixels: 16.16 steps, from the middle of the first.
void sampleSteps(int from, int to, int first, int count, int* steps) {
    const uint32_t step = (uint32_t(from) << 16) / uint32_t(to);
    uint32_t position = step / 2 + step * uint32_t(first);
    for (int i = 0; i < count; ++i, position += step) steps[i] = int(position >> 16);
}

}  // namespace

WIDER_VECTORS void blendFill(SDL_Surface* target, const SDL_Rect& area, SDL_Color color) {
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

WIDER_VECTORS void drawPixels(SDL_Surface* target, const SDL_Rect& area, const SDL_Surface* source,
                              const SDL_Rect& placed, SDL_Color modulation, SDL_BlendMode mode) {
    const bool white =
        modulation.r == 255 && modulation.g == 255 && modulation.b == 255 && modulation.a == 255;
    const uint32_t factors[4] = {modulation.b, modulation.g, modulation.r, modulation.a};
    const bool stretched = placed.w != source->w || placed.h != source->h;
    // A stretched row is gathered here first, then drawn as an unstretched one.
    thread_local std::vector<uint32_t> gathered;
    thread_local std::vector<int> columns;
    int sourceY = 0;
    if (stretched) {
        gathered.resize(size_t(area.w));
        columns.resize(size_t(area.w));
        sampleSteps(source->w, placed.w, area.x - placed.x, area.w, columns.data());
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* to = row(target, y) + area.x;
        const uint32_t* from = nullptr;
        if (stretched) {
            sampleSteps(source->h, placed.h, y - placed.y, 1, &sourceY);
            const uint32_t* sourceRow = row(source, sourceY);
            for (int x = 0; x < area.w; ++x) gathered[size_t(x)] = sourceRow[columns[size_t(x)]];
            from = gathered.data();
        } else {
            from = row(source, y - placed.y) + (area.x - placed.x);
        }
        switch (mode) {
            case SDL_BLENDMODE_ADD:
                additiveRow(to, from, area.w, factors);
                break;
            case SDL_BLENDMODE_NONE:
                if (white) {
                    std::copy(from, from + area.w, to);
                } else {
                    tintedRow(to, from, area.w, factors);
                }
                break;
            default:
                if (white) {
                    pixelAlphaRow(to, from, area.w);
                } else {
                    modulatedRow(to, from, area.w, factors);
                }
                break;
        }
    }
}

}  // namespace engine
