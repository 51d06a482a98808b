// A picture loaded once by path and shared (TextureCache). Holds the decoded
// surface, so sizes are known without a renderer, and makes the GPU texture
// for a renderer on first draw. TextImage is the same for rendered text.
// The caches own their pictures through shared pointers; a node that shows a
// picture holds one too, so a picture lives while anything shows it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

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

// Rendered text (white, tinted when drawn), cached by its text and style.
class TextImage : public Texture {
  public:
    using Texture::Texture;
};

struct TextStyle {
    std::string font = "Arial";
    float size = 24;
    float wrapWidth = 0;  // 0 = no wrapping
    int alignment = 0;    // 0 left, 1 centre, 2 right
    // Pixels per design point of the picture: labels lay out at 1 and draw an
    // image made at the frame's scale, so text stays sharp in any frame.
    float density = 1;
    bool operator<(const TextStyle& o) const;
};

class TextCache {
  public:
    static TextCache& getInstance();
    // Never null: an empty text or a missing font gives a 0-size image.
    std::shared_ptr<TextImage> render(const std::string& text, const TextStyle& style);
    void clear();

  private:
    // Texts no node shows any more are dropped once the cache grows past this,
    // so a clock label that changes every second does not grow it for ever.
    static constexpr size_t kSoftLimit = 256;
    void dropUnused();

    std::map<std::pair<std::string, TextStyle>, std::shared_ptr<TextImage>> _images;
};

}  // namespace engine
