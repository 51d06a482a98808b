/*
 * Turns UTF-16 text, as Java holds it, into standard UTF-8. utf8FromJavaString copies the code
 * units out of the VM into its own buffer and hands them to utf8FromUtf16, which joins surrogate
 * pairs and passes one code point at a time to appendUtf8. Nothing is kept between calls.
 */
#include "bridge/JavaString.h"

#include <vector>

namespace bridge {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string utf8FromUtf16(const char16_t* units, size_t count) {
    std::string out;
    // Three bytes per unit is the upper bound, since a surrogate pair needs four bytes for two
    // units.
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
            // Each half carries ten bits above its base: for D83C DCA1, 0x3C << 10 is 0xF000, and
            // adding 0xA1 and 0x10000 gives 0x1F0A1.
            char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            appendUtf8(out, code);
            // The low half is used up; read again, it would count as unpaired.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string utf8FromJavaString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return "";
    jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return utf8FromUtf16(reinterpret_cast<const char16_t*>(units.data()), units.size());
}

}  // namespace bridge
