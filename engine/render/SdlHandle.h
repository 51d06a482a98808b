// SDL and SDL_ttf objects held by the one who made them: a handle frees its
// object when it goes, so an owner's destructor releases what it holds, in
// the reverse order of its members.
#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
using TTF_Font = struct _TTF_Font;  // as SDL_ttf declares it

namespace engine {

struct SdlRelease {
    void operator()(SDL_Surface* surface) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Window* window) const;
    void operator()(TTF_Font* font) const;
};

template <typename T>
using SdlHandle = std::unique_ptr<T, SdlRelease>;

}  // namespace engine
