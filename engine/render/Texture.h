// A picture loaded once by path and shared (TextureCache). Holds the decoded
// surface, so sizes are known without a renderer, and makes the GPU texture
// for a renderer on first draw. Rendered text is a picture too (TextRaster.h).
// The cache owns its pictures through shared pointers; a node that shows a
// picture holds one too, so a picture lives while anything shows it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture {
  public:
    explicit Texture(SDL_Surface* surface);  // takes the surface
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    Size getSize() const { return _size; }
    SDL_Surface* surface() const { return _surface; }
    // The renderer's texture for this picture, made on first use; null for an
    // empty picture or when the renderer cannot make it.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    // Destroys every picture's texture made for this renderer. Call it before
    // destroying an SDL renderer that has drawn pictures, so no picture keeps
    // a texture that died with it.
    static void forgetRenderer(SDL_Renderer* renderer);
    // A blank surface in the pixel format every picture is kept in (null when
    // out of memory), for pictures made in code.
    static SDL_Surface* createSurface(int width, int height);

  private:
    SDL_Surface* _surface;
    Size _size;
    // Two renderers draw in turn when a screenshot is taken (the window's and
    // the render target's): each keeps its texture instead of remaking it.
    struct RendererTexture {
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
    };
    mutable RendererTexture _textures[2];
    mutable int _lastUsed = 0;
};

class TextureCache {
  public:
    static TextureCache& getInstance();
    // Null, with one log line "TEXTURE: cannot load '<file>'", when it cannot be loaded.
    std::shared_ptr<Texture> load(const std::string& file);
    void clear();

  private:
    std::map<std::string, std::shared_ptr<Texture>> _textures;
};

}  // namespace engine
