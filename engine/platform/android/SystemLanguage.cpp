// Android's language: the first of the user's preferred locales, which SDL's
// activity reads from the system configuration.
#include <SDL_locale.h>

#include <string>

#include "engine/platform/Platform.h"

namespace engine::platform {

Language deviceLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string first = locales && locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    return Device::languageFromLocale(first);
}

}  // namespace engine::platform
