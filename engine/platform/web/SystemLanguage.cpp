// The browser's language: navigator.language ("zh-CN", "en-US").
#include <emscripten.h>

#include "engine/platform/Platform.h"

namespace engine::platform {

namespace {

// clang-format off
EM_JS(void, browserLanguage, (char* out, int size), { stringToUTF8(navigator.language || "", out, size); });
// clang-format on

}  // namespace

Language deviceLanguage() {
    char locale[64] = {};
    browserLanguage(locale, sizeof locale);
    return Device::languageFromLocale(locale);
}

}  // namespace engine::platform
