// Sections: pictures (Texture, TextureCache) — fonts — text layout and
// rendering (TextCache).
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

// ---------------------------------------------------------------------------
// Pictures

namespace {

// Every live picture, so a renderer about to die can take its textures back.
// Never freed: pictures may outlive static destruction order.
std::set<const Texture*>& liveTextures() {
    static auto* live = new std::set<const Texture*>();
    return *live;
}

// One pixel layout for every picture: blits between equal formats take SDL's fast path.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// Larger than any picture the game draws (a 3x tablet background is 2304 x
// 3072), and small enough that a hostile header cannot make us allocate more
// than 64 MB for one picture.
constexpr uint32_t kMaxPictureSide = 4096;

struct PixelSize {
    uint32_t width = 0, height = 0;
};

uint32_t bigEndian(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The size a PNG claims in its first chunk (IHDR).
std::optional<PixelSize> pngSize(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return PixelSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// The size a JPEG claims in its frame header (the first SOFn segment).
std::optional<PixelSize> jpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || bigEndian(bytes, 0, 2) != 0xFFD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        uint32_t marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        uint32_t length = bigEndian(bytes, at + 2, 2);
        bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (at + 9 > bytes.size()) return std::nullopt;
            return PixelSize{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// PNG and JPEG are the kinds whose size we can check before decoding.
std::optional<PixelSize> claimedSize(std::string_view bytes) {
    if (bytes.size() > size_t(INT32_MAX)) return std::nullopt;  // SDL reads memory of int size
    std::optional<PixelSize> size = pngSize(bytes);
    return size ? size : jpegSize(bytes);
}

// Decodes a picture file into the common pixel format, reading the size its
// header claims first, so a hostile file (the promo picture is downloaded)
// cannot make the decoder allocate gigabytes. Null, with one log line, when
// the picture cannot be used.
SDL_Surface* decodePicture(const std::string& file) {
    std::optional<std::string> bytes = FileUtils::getContents(file);
    std::optional<PixelSize> size = bytes ? claimedSize(*bytes) : std::nullopt;
    if (size && (size->width > kMaxPictureSide || size->height > kMaxPictureSide)) {
        log("TEXTURE: '%s' claims %ux%u pixels, more than %ux%u: refused", file.c_str(), size->width,
            size->height, kMaxPictureSide, kMaxPictureSide);
        return nullptr;
    }
    SDL_Surface* converted = nullptr;
    if (size) {
        SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
        if (decoded) converted = SDL_ConvertSurfaceFormat(decoded, kPictureFormat, 0);
        SDL_FreeSurface(decoded);
    }
    if (!converted) log("TEXTURE: cannot load '%s'", file.c_str());
    return converted;
}

}  // namespace

Texture::Texture(SDL_Surface* surface)
    : _surface(surface), _size(surface ? Size(float(surface->w), float(surface->h)) : Size()) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    for (RendererTexture& slot : _textures) {
        if (slot.texture) SDL_DestroyTexture(slot.texture);
    }
    if (_surface) SDL_FreeSurface(_surface);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) const {
    if (!_surface || !renderer) return nullptr;
    for (int i = 0; i < 2; ++i) {
        if (_textures[i].renderer == renderer && _textures[i].texture) {
            _lastUsed = i;
            return _textures[i].texture;
        }
    }
    // An empty slot, else the one used longer ago.
    int slot = !_textures[0].texture ? 0 : !_textures[1].texture ? 1 : 1 - _lastUsed;
    if (_textures[slot].texture) SDL_DestroyTexture(_textures[slot].texture);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, _surface);
    _textures[slot] = {texture ? renderer : nullptr, texture};
    _lastUsed = slot;
    return texture;
}

void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (const Texture* texture : liveTextures()) {
        for (RendererTexture& slot : texture->_textures) {
            if (slot.renderer != renderer) continue;
            if (slot.texture) SDL_DestroyTexture(slot.texture);
            slot = {};
        }
    }
}

TextureCache& TextureCache::getInstance() {
    static auto* cache = new TextureCache();  // kept for the life of the process
    return *cache;
}

std::shared_ptr<Texture> TextureCache::load(const std::string& file) {
    if (file.empty()) return nullptr;
    auto found = _textures.find(file);
    if (found != _textures.end()) return found->second;  // a failed name stays null: one log line

    std::shared_ptr<Texture> texture;
    if (SDL_Surface* surface = decodePicture(file)) texture = std::make_shared<Texture>(surface);
    _textures.emplace(file, texture);
    return texture;
}

void TextureCache::clear() { _textures.clear(); }

// ---------------------------------------------------------------------------
// Fonts

namespace {

constexpr const char* kSansRegular = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr const char* kCjkCandidates[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
};

bool startFontRenderer() {
    static const bool started = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("TEXT: cannot start the font renderer: %s", SDL_GetError());
        return false;
    }();
    return started;
}

bool containsBold(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("bold") != std::string::npos;
}

const char* cjkFontPath() {
    static const char* path = [] {
        for (const char* candidate : kCjkCandidates) {
            if (FILE* file = std::fopen(candidate, "rb")) {
                std::fclose(file);
                return candidate;
            }
        }
        return static_cast<const char*>(nullptr);
    }();
    return path;
}

// Fonts stay open for the life of the process (a handful of sizes).
TTF_Font* openFont(const char* path, int pixelSize) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    if (!path || !startFontRenderer()) return nullptr;
    auto key = std::make_pair(std::string(path), pixelSize);
    auto found = fonts->find(key);
    if (found != fonts->end()) return found->second;
    TTF_Font* font = TTF_OpenFont(path, pixelSize);
    if (!font) log("TEXT: cannot open font '%s': %s", path, TTF_GetError());
    fonts->emplace(key, font);
    return font;
}

// The primary font a name asks for ("Arial" and any unknown name: Liberation
// Sans) and the CJK font for what the primary lacks.
struct FontPair {
    TTF_Font* primary = nullptr;
    TTF_Font* fallback = nullptr;
};

FontPair fontsFor(const TextStyle& style) {
    int pixelSize = std::max(1, int(std::lround(style.size)));
    return {openFont(containsBold(style.font) ? kSansBold : kSansRegular, pixelSize),
            openFont(cjkFontPath(), pixelSize)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Text layout and rendering

namespace {

struct Glyph {
    char32_t code;
    TTF_Font* font;
};

using GlyphRange = std::pair<size_t, size_t>;  // [first, last) into the glyphs

// Decodes UTF-8; a malformed byte becomes U+FFFD so bad text still shows something.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> codes;
    codes.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80         ? 0
                    : (byte >> 5) == 6  ? 1
                    : (byte >> 4) == 14 ? 2
                    : (byte >> 3) == 30 ? 3
                                        : -1;
        char32_t code = extra == 0   ? byte
                        : extra == 1 ? (byte & 0x1F)
                        : extra == 2 ? (byte & 0x0F)
                                     : (byte & 0x07);
        bool valid = extra >= 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            codes.push_back(0xFFFD);
            ++i;
            continue;
        }
        codes.push_back(code);
        i += extra + 1;
    }
    return codes;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Chinese, Japanese and Korean text may break between any two characters.
bool breaksAnywhere(char32_t code) {
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF) || code >= 0x20000;
}

bool isSpace(char32_t code) { return code == ' ' || code == '\t'; }

// Punctuation that must not begin a line: it stays with the character before it.
bool closesPhrase(char32_t code) {
    static const std::u32string kClosing = U"，。、；：！？）》」』】〉”’,.;:!?)";
    return kClosing.find(code) != std::u32string::npos;
}

class TextLayout {
  public:
    TextLayout(const std::string& text, const FontPair& fonts, float wrapWidth)
        : _fonts(fonts), _wrapWidth(wrapWidth) {
        for (char32_t code : decodeUtf8(text)) {
            if (code == '\r') continue;
            if (code == '\t') code = ' ';
            _glyphs.push_back({code, fontFor(code)});
        }
        splitLines();
    }

    const std::vector<GlyphRange>& lines() const { return _lines; }
    const std::vector<Glyph>& glyphs() const { return _glyphs; }

    // Calls run(font, utf8, x) for each single-font run of the range, x from 0.
    template <typename RunFunction>
    int forEachRun(GlyphRange range, RunFunction&& run) const {
        int x = 0;
        std::string utf8;
        for (size_t i = range.first; i < range.second;) {
            TTF_Font* font = _glyphs[i].font;
            utf8.clear();
            for (; i < range.second && _glyphs[i].font == font; ++i) appendUtf8(utf8, _glyphs[i].code);
            int width = 0, height = 0;
            if (font && TTF_SizeUTF8(font, utf8.c_str(), &width, &height) == 0) {
                run(font, utf8, x);
                x += width;
            }
        }
        return x;
    }

    int width(GlyphRange range) const {
        return forEachRun(range, [](TTF_Font*, const std::string&, int) {});
    }

  private:
    TTF_Font* fontFor(char32_t code) const {
        if (code == '\n' || !_fonts.primary) return _fonts.primary;
        if (TTF_GlyphIsProvided32(_fonts.primary, code)) return _fonts.primary;
        if (_fonts.fallback && TTF_GlyphIsProvided32(_fonts.fallback, code)) return _fonts.fallback;
        return _fonts.primary;  // the primary font's "missing" box
    }

    void splitLines() {
        size_t start = 0;
        for (size_t i = 0; i <= _glyphs.size(); ++i) {
            if (i < _glyphs.size() && _glyphs[i].code != '\n') continue;
            if (_wrapWidth > 0) {
                wrapParagraph({start, i});
            } else {
                _lines.push_back({start, i});
            }
            start = i + 1;
        }
    }

    // Where the word (or space run, or single CJK character) starting at i ends.
    size_t tokenEnd(size_t i, size_t last) const {
        char32_t first = _glyphs[i].code;
        size_t end = i + 1;
        if (breaksAnywhere(first)) {
            while (end < last && closesPhrase(_glyphs[end].code)) ++end;
            return end;
        }
        bool space = isSpace(first);
        while (end < last && isSpace(_glyphs[end].code) == space && !breaksAnywhere(_glyphs[end].code)) ++end;
        return end;
    }

    size_t trimTrailingSpaces(size_t start, size_t end) const {
        while (end > start && isSpace(_glyphs[end - 1].code)) --end;
        return end;
    }

    // Greedy: as many tokens as fit; spaces at a break vanish; a word wider
    // than the whole width is cut between characters.
    void wrapParagraph(GlyphRange paragraph) {
        size_t start = paragraph.first, end = paragraph.first;
        bool wrapped = false;
        for (size_t token = paragraph.first; token < paragraph.second;) {
            size_t tokenLast = tokenEnd(token, paragraph.second);
            bool space = isSpace(_glyphs[token].code);
            if (wrapped && end == start && space) {
                start = end = token = tokenLast;
                continue;
            }
            if (width({start, trimTrailingSpaces(start, tokenLast)}) <= _wrapWidth || space) {
                end = token = tokenLast;
                continue;
            }
            if (end > start) {
                _lines.push_back({start, trimTrailingSpaces(start, end)});
                start = end;
                wrapped = true;
                continue;  // the same token again, on the new line
            }
            size_t cut = token + 1;
            while (cut < tokenLast && width({start, cut + 1}) <= _wrapWidth) ++cut;
            _lines.push_back({start, cut});
            start = end = token = cut;
            wrapped = true;
        }
        _lines.push_back({start, trimTrailingSpaces(start, end)});
    }

    FontPair _fonts;
    float _wrapWidth;
    std::vector<Glyph> _glyphs;
    std::vector<GlyphRange> _lines;
};

struct LineMetrics {
    int ascent = 0;
    int descent = 0;  // positive, below the baseline
    int skip = 0;
};

LineMetrics metricsOf(const TextLayout& layout) {
    LineMetrics metrics;
    std::set<TTF_Font*> used;
    for (const Glyph& glyph : layout.glyphs()) used.insert(glyph.font);
    for (TTF_Font* font : used) {
        if (!font) continue;
        metrics.ascent = std::max(metrics.ascent, TTF_FontAscent(font));
        metrics.descent = std::max(metrics.descent, -TTF_FontDescent(font));
        metrics.skip = std::max(metrics.skip, TTF_FontLineSkip(font));
    }
    metrics.skip = std::max(metrics.skip, metrics.ascent + metrics.descent);
    return metrics;
}

void blitRun(SDL_Surface* target, TTF_Font* font, const std::string& utf8, int x, int baseline) {
    SDL_Surface* run = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!run) return;  // e.g. a run of spaces only: nothing to draw
    SDL_SetSurfaceBlendMode(run, SDL_BLENDMODE_BLEND);
    SDL_Rect place{x, baseline - TTF_FontAscent(font), run->w, run->h};
    SDL_BlitSurface(run, nullptr, target, &place);
    SDL_FreeSurface(run);
}

// White text on a white, fully transparent surface: blending keeps the edge
// pixels white, so the tint applied when drawn is the only colour.
SDL_Surface* renderText(const std::string& text, const TextStyle& designStyle) {
    TextStyle style = designStyle;  // in pixels of the picture
    style.size *= designStyle.density;
    style.wrapWidth *= designStyle.density;
    FontPair fonts = fontsFor(style);
    if (text.empty() || !fonts.primary) return nullptr;
    TextLayout layout(text, fonts, style.wrapWidth);
    LineMetrics metrics = metricsOf(layout);
    const auto& lines = layout.lines();

    std::vector<int> widths;
    int widest = 0;
    for (const GlyphRange& line : lines) widest = std::max(widest, widths.emplace_back(layout.width(line)));
    int width = style.wrapWidth > 0 ? int(std::ceil(style.wrapWidth)) : widest;
    int height = metrics.skip * int(lines.size() - 1) + metrics.ascent + metrics.descent;
    if (width <= 0 || height <= 0 || widest <= 0) return nullptr;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat);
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
    auto image = std::make_shared<TextImage>(renderText(text, style));
    _images.emplace(std::move(key), image);
    return image;
}

void TextCache::dropUnused() {
    std::erase_if(_images, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextCache::clear() { _images.clear(); }

}  // namespace engine
