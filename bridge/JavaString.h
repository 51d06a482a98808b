// Java strings to standard UTF-8 and back. GetStringUTFChars yields modified
// UTF-8 (NUL as two bytes, characters outside the BMP as two three-byte
// surrogates), which the rest of the game would misread, so we convert from
// the UTF-16 code units ourselves.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>

namespace bridge {

// Unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(const char16_t* units, size_t count);
// Null becomes "".
std::string utf8FromJavaString(JNIEnv* env, jstring text);

}  // namespace bridge
