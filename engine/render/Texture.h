// A picture loaded once by path and shared (TextureCache). Its size comes
// from the file's header, so sizes are known without a renderer or a decode;
// its pixels are decoded away from the frame thread (PictureDecoder.h) from
// the moment it is loaded, and taken on first draw. It makes the GPU texture
// for a renderer on first draw. Rendered text is a picture too (TextRaster.h).
// The cache owns its pictures through shared pointers; a node that shows a
// picture holds one too, so a picture lives while anything shows it.
//
// Density: a picture file "a/b.png" may have sharper variants "a/b@2x.png" and
// "a/b@3x.png" beside it, with two and three times its pixels. Its size stays
// the plain file's, in design points; a renderer drawing at so many pixels per
// point asks for the variant of that density (pictureDensityFor), which falls
// back to the next smaller one where missing. A picture loaded asks for the
// variant of the density the cache was last told pictures are drawn at.
//
// Memory: a picture read from a file keeps its decoded pixels only until a
// renderer has made its texture of them, unless a renderer draws from the
// pixels themselves (pixelsFor); another renderer that asks later (a
// screenshot) has them decoded from the file again. Text has no file and
// keeps its pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/SdlHandle.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// The densities pictures come in: 1x, 2x and 3x.
constexpr int kMaxPictureDensity = 3;

// The variant a view with this many pixels per design point draws: the
// nearest of 1x, 2x and 3x (1.5 and up is 2x, 2.5 and up 3x).
int pictureDensityFor(float pixelsPerPoint);

// "a/b.png" at density 2 is "a/b@2x.png"; at density 1 the name itself.
std::string pictureVariantName(const std::string& file, int density);

class Texture {
  public:
    // Takes the surface; the picture has no other variant (rendered text).
    explicit Texture(SDL_Surface* surface);
    // The picture of a file whose plain variant has this many pixels; its
    // variants are looked for beside the file, their pixels decoded when asked for.
    Texture(std::string file, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // In design points: the plain picture's pixels.
    Size getSize() const { return _size; }
    // The pixel size of the variant drawn at a density (1 to 3); 0 x 0 for an empty picture.
    Size pixelSizeFor(int density) const;
    // Unique for the process's life, unlike the address: caches key on it.
    uint64_t id() const { return _id; }
    // Every pixel of the variant drawn at a density fully opaque: drawn without
    // blending, and it hides what lies under it.
    bool isOpaque(int density = 1) const;
    // Equal for pictures of one size whose alpha channels are equal (every card's
    // rounded corners): one drawn exactly over another hides it.
    uint64_t alphaShape(int density = 1) const;
    // Has the variant drawn at a density decoded ahead of its first draw.
    void request(int density) const;
    // Whether the variant drawn at a density can be drawn without waiting for a
    // decode: its pixels or texture are here, or its decode is finished.
    bool isReady(int density) const;
    // The pixels of the variant drawn at a density (kPictureFormat), kept from
    // now on for a renderer that draws from them; null for an empty picture.
    SDL_Surface* pixelsFor(int density) const;
    // Lets go of those pixels where the file gives them again (a renderer that
    // draws only a scaled copy of them).
    void forgetPixels(int density) const;
    // The renderer's texture for this picture at a density (1 to 3), made on
    // first use; null for an empty picture or when the renderer cannot make it.
    SDL_Texture* textureFor(SDL_Renderer* renderer, int density = 1) const;
    // Destroys every picture's texture made for this renderer. Call it before
    // destroying an SDL renderer that has drawn pictures, so no picture keeps
    // a texture that died with it.
    static void forgetRenderer(SDL_Renderer* renderer);
    // A blank surface in the pixel format every picture is kept in (null when
    // out of memory), for pictures made in code.
    static SDL_Surface* createSurface(int width, int height);
    // How many times a picture file has been read to be decoded in this
    // process (whether or not it could be): shows whether a draw found its picture ready.
    static uint64_t decodedCount();

  private:
    // Two renderers draw in turn when a screenshot is taken (the window's and
    // the render target's): each keeps its texture instead of remaking it.
    struct RendererTexture {
        SDL_Renderer* renderer = nullptr;
        SdlHandle<SDL_Texture> texture;
    };
    // One variant: its decoded pixels while needed, and the textures renderers made of it.
    struct Image {
        enum class File { Unknown, Present, Missing };
        File file = File::Unknown;
        SdlHandle<SDL_Surface> surface;  // outlives the textures made of it
        int width = 0, height = 0;       // of the pixels, kept when they are dropped
        bool looked = false;             // its pixels have been seen: `alpha` holds
        bool requested = false;          // its decode is asked for and not taken
        bool keepPixels = false;         // a renderer draws from them
        AlphaShape alpha;
        RendererTexture textures[2];
        int lastUsed = 0;
        SDL_Texture* find(SDL_Renderer* renderer);
        SDL_Texture* make(SDL_Renderer* renderer);
        void forget(SDL_Renderer* renderer);
        void dropPixels();
    };
    // Lets the variant drop its decoded pixels when its file can give them again.
    void releasePixels(int density) const;
    // The sharpest variant present up to the density asked for, its pixels
    // seen once (decoded on first look) unless `look` is false.
    int variantFor(int density, bool look = true) const;
    // Takes a variant's pixels from the decoder; false when the file cannot give them.
    bool decode(int variant) const;
    bool readsFromFile() const { return !_file.empty(); }

    std::string _file;  // where the variants are looked for; empty: there are none
    Size _size;
    uint64_t _id;
    mutable Image _images[kMaxPictureDensity];  // by density - 1
};

class TextureCache {
  public:
    static TextureCache& getInstance();
    // Null, with one log line "TEXTURE: cannot load '<file>'", when its file is
    // missing or its header is not a picture's. A file whose pixels turn out
    // broken logs so when first drawn, and draws nothing.
    std::shared_ptr<Texture> load(const std::string& file);
    // The density the pictures loaded from now on are decoded for ahead of their first draw.
    void setDensity(int density) { _density = density; }
    int density() const { return _density; }
    // Forgets pictures nothing else holds, and their pixels, until loaded again.
    void release(const std::vector<std::string>& files);
    void clear();

  private:
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    int _density = 1;
};

}  // namespace engine
