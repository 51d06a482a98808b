#include "engine/render/TextLayout.h"

#include <algorithm>
#include <set>

namespace engine {

namespace {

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

// Chinese, Japanese and Korean text may break between any two characters.
bool breaksAnywhere(char32_t code) {
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF) || code >= 0x20000;
}

bool isSpace(char32_t code) { return code == ' ' || code == '\t'; }

// Punctuation that must not begin a line: it stays with the character before it.
bool closesPhrase(char32_t code) {
    static const std::u32string kClosing = U"，。、；：！？）》」』】〕〉］｝”’,.;:!?)]}";
    return kClosing.find(code) != std::u32string::npos;
}

// Punctuation that must not end a line: it stays with the character after it.
bool opensPhrase(char32_t code) {
    static const std::u32string kOpening = U"（《「『【〔〈［｛“‘([{";
    return kOpening.find(code) != std::u32string::npos;
}

}  // namespace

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

TextLayout::TextLayout(const std::string& text, const FontPair& fonts, float wrapWidth)
    : _fonts(fonts), _wrapWidth(wrapWidth) {
    for (char32_t code : decodeUtf8(text)) {
        if (code == '\r') continue;
        if (code == '\t') code = ' ';
        _glyphs.push_back({code, fontFor(code)});
    }
    splitLines();
}

LineMetrics TextLayout::metrics() const {
    LineMetrics metrics;
    std::set<TTF_Font*> used;
    for (const Glyph& glyph : _glyphs) used.insert(glyph.font);
    for (TTF_Font* font : used) {
        if (!font) continue;
        metrics.ascent = std::max(metrics.ascent, TTF_FontAscent(font));
        metrics.descent = std::max(metrics.descent, -TTF_FontDescent(font));
        metrics.skip = std::max(metrics.skip, TTF_FontLineSkip(font));
    }
    metrics.skip = std::max(metrics.skip, metrics.ascent + metrics.descent);
    return metrics;
}

TTF_Font* TextLayout::fontFor(char32_t code) const {
    if (code == '\n' || !_fonts.primary) return _fonts.primary;
    if (TTF_GlyphIsProvided32(_fonts.primary, code)) return _fonts.primary;
    if (_fonts.fallback && TTF_GlyphIsProvided32(_fonts.fallback, code)) return _fonts.fallback;
    return _fonts.primary;  // the primary font's "missing" box
}

void TextLayout::splitLines() {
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

// Where the token starting at i ends: a word, a space run or a single CJK
// character, with the opening brackets before it and the closing punctuation
// after it, so that no line ends on an opening bracket or begins with a closing mark.
size_t TextLayout::tokenEnd(size_t i, size_t last) const {
    size_t end = i;
    while (end < last && opensPhrase(_glyphs[end].code)) ++end;
    if (end == last || (end > i && isSpace(_glyphs[end].code))) return end;
    const char32_t first = _glyphs[end].code;
    ++end;
    if (breaksAnywhere(first)) {
        while (end < last && closesPhrase(_glyphs[end].code)) ++end;
        return end;
    }
    const bool space = isSpace(first);
    while (end < last && isSpace(_glyphs[end].code) == space && !breaksAnywhere(_glyphs[end].code)) ++end;
    if (!space) {
        while (end < last && closesPhrase(_glyphs[end].code)) ++end;
    }
    return end;
}

size_t TextLayout::trimTrailingSpaces(size_t start, size_t end) const {
    while (end > start && isSpace(_glyphs[end - 1].code)) --end;
    return end;
}

// Greedy: as many tokens as fit; spaces at a break vanish; a word wider
// than the whole width is cut between characters.
void TextLayout::wrapParagraph(GlyphRange paragraph) {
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

}  // namespace engine
