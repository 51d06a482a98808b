// Lays text out in lines: decodes UTF-8 (a malformed byte shows as U+FFFD),
// gives each character the font that has it (the CJK fallback for Chinese),
// and breaks lines at '\n' and, with a wrap width, greedily between words,
// between any two CJK characters (an opening bracket staying with what
// follows it, closing punctuation with what precedes it) and, for a word
// wider than the whole line, between characters. Widths are in pixels of the fonts given. The layout
// keeps the fonts' pointers but does not own them (Font.h keeps them open).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/Font.h"

namespace engine {

struct Glyph {
    char32_t code;
    TTF_Font* font;
};

using GlyphRange = std::pair<size_t, size_t>;  // [first, last) into the glyphs

void appendUtf8(std::string& out, char32_t code);

struct LineMetrics {
    int ascent = 0;
    int descent = 0;  // positive, below the baseline
    int skip = 0;
};

class TextLayout {
  public:
    // wrapWidth 0: no wrapping, one line per '\n'.
    TextLayout(const std::string& text, const FontPair& fonts, float wrapWidth);

    const std::vector<GlyphRange>& lines() const { return _lines; }
    const std::vector<Glyph>& glyphs() const { return _glyphs; }
    // The tallest ascent and descent and the widest line skip of the fonts used.
    LineMetrics metrics() const;

    // Calls run(font, utf8, x) for each single-font run of the range, x from 0;
    // returns the range's width.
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
    TTF_Font* fontFor(char32_t code) const;
    void splitLines();
    size_t tokenEnd(size_t i, size_t last) const;
    size_t trimTrailingSpaces(size_t start, size_t end) const;
    void wrapParagraph(GlyphRange paragraph);

    FontPair _fonts;
    float _wrapWidth;
    std::vector<Glyph> _glyphs;
    std::vector<GlyphRange> _lines;
};

}  // namespace engine
