/*
 * Makes one picture out of a text and its style and keeps it under that pair. On a miss, the style
 * is scaled to pixels, the layout breaks the lines, and the runs of each line are drawn onto a
 * transparent surface that the new image takes over. Later requests for an equal pair get the same
 * image until it is dropped or the cache cleared.
 */
#include "engine/render/TextRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/SdlHandle.h"
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

void blitRun(SDL_Surface* target, TTF_Font* font, const std::string& utf8, int x, int baseline) {
    const SdlHandle<SDL_Surface> run(
        TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!run) return;  // e.g. a run of spaces only: nothing to draw
    SDL_SetSurfaceBlendMode(run.get(), SDL_BLENDMODE_BLEND);
    // The top is found from the run's own ascent, so fonts of different height share a baseline:
    // at baseline 30, an ascent of 24 starts at 6 and one of 28 at 2.
    SDL_Rect place{x, baseline - TTF_FontAscent(font), run->w, run->h};
    SDL_BlitSurface(run.get(), nullptr, target, &place);
}

// White text on a white, fully transparent surface: blending keeps the edge
// pixels white, so the tint applied when drawn is the only colour.
SDL_Surface* renderText(const std::string& text, const TextStyle& designStyle) {
    TextStyle style = designStyle;  // in pixels of the picture
    style.size *= designStyle.density;
    style.wrapWidth *= designStyle.density;
    FontPair fonts = fontsFor(style.font, int(std::lround(style.size)));
    if (text.empty() || !fonts.primary) return nullptr;
    TextLayout layout(text, fonts, style.wrapWidth);
    LineMetrics metrics = layout.metrics();
    const auto& lines = layout.lines();

    std::vector<int> widths;
    int widest = 0;
    for (const GlyphRange& line : lines) widest = std::max(widest, widths.emplace_back(layout.width(line)));
    int width = style.wrapWidth > 0 ? int(std::ceil(style.wrapWidth)) : widest;
    // The last line adds only its ascent and descent: 3 lines with skip 30, ascent 22 and descent
    // 6 give 2 * 30 + 28 = 88. The layout yields at least one line, so the subtraction cannot wrap
    // round.
    int height = metrics.skip * int(lines.size() - 1) + metrics.ascent + metrics.descent;
    if (width <= 0 || height <= 0 || widest <= 0) return nullptr;

    SDL_Surface* surface = Texture::createSurface(width, height);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        int free = width - widths[i];
        int left = style.alignment == 1 ? free / 2 : style.alignment == 2 ? free : 0;
        int baseline = metrics.skip * int(i) + metrics.ascent;
        layout.forEachRun(lines[i], [&](TTF_Font* font, const std::string& utf8, int x) {
            blitRun(surface, font, utf8, left + x, baseline);
        });
    }
    return surface;
}

}  // namespace

bool TextStyle::operator<(const TextStyle& o) const {
    // Every field takes part: one left out would let two different styles share an image.
    return std::tie(font, size, wrapWidth, alignment, density) <
           std::tie(o.font, o.size, o.wrapWidth, o.alignment, o.density);
}

TextCache& TextCache::getInstance() {
    static auto* cache = new TextCache();  // kept for the life of the process
    return *cache;
}

std::shared_ptr<TextImage> TextCache::render(const std::string& text, const TextStyle& style) {
    auto key = std::make_pair(text, style);
    auto found = _images.find(key);
    if (found != _images.end()) return found->second;
    if (_images.size() >= kSoftLimit) dropUnused();
    // A null surface is stored as an empty image, so the same text is not laid out again.
    auto image = std::make_shared<TextImage>(renderText(text, style));
    _images.emplace(std::move(key), image);
    return image;
}

void TextCache::dropUnused() {
    // A count of 1 is the map's own pointer, so no label shows the image.
    std::erase_if(_images, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextCache::clear() { _images.clear(); }

}  // namespace engine
