// The desktop's language: the locale in LANG.
#include <cstdlib>

#include "engine/platform/Platform.h"

namespace engine::platform {

Language deviceLanguage() {
    const char* locale = std::getenv("LANG");
    return Device::languageFromLocale(locale ? locale : "");
}

}  // namespace engine::platform
