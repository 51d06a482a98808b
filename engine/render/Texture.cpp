/*
 * Holds each picture in up to three densities, and takes each from file to decoded pixels to the
 * textures of at most two renderers. Drawing first settles which density is present, then takes
 * its pixels from the decoder, uploads them and lets them go. One set registers all live pictures,
 * so a renderer's textures can be destroyed before it is. The set and the image state have no
 * lock, so calls must stay on one thread. The cache shares pictures by file name.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SdlHandle.h"

namespace engine {

namespace {

// Every live picture, so a renderer about to die can take its textures back.
// Never freed: pictures may outlive static destruction order.
std::set<const Texture*>& liveTextures() {
    static auto* live = new std::set<const Texture*>();
    return *live;
}

uint64_t nextTextureId() {
    // The first id is 1, so 0 belongs to no picture.
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

int pictureDensityFor(float pixelsPerPoint) {
    // The clamp keeps the result minus 1 a valid index into _images: 0.4 rounds to 0 and becomes
    // 1, 3.6 rounds to 4 and becomes 3.
    return std::clamp(int(std::lround(pixelsPerPoint)), 1, kMaxPictureDensity);
}

std::string pictureVariantName(const std::string& file, int density) {
    if (density <= 1) return file;
    size_t slash = file.rfind('/');
    size_t dot = file.rfind('.');
    // A dot before the last slash belongs to a folder, so "a.b/c" at density 2 becomes "a.b/c@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = file.size();
    return file.substr(0, dot) + "@" + std::to_string(density) + "x" + file.substr(dot);
}

Texture::Texture(SDL_Surface* surface)
    : _size(surface ? Size(float(surface->w), float(surface->h)) : Size()), _id(nextTextureId()) {
    Image& image = _images[0];
    image.surface.reset(surface);
    image.file = surface ? Image::File::Present : Image::File::Missing;
    image.width = surface ? surface->w : 0;
    image.height = surface ? surface->h : 0;
    image.alpha = readAlphaShape(surface);
    // The alpha is read here, so it counts as seen: with no file, decode() could not supply it
    // later.
    image.looked = true;
    liveTextures().insert(this);
}

Texture::Texture(std::string file, int width, int height)
    : _file(std::move(file)), _size(float(width), float(height)), _id(nextTextureId()) {
    Image& image = _images[0];
    // The caller has read this file already, so it is not looked for again. Its alpha stays
    // unknown until the first decode.
    image.file = Image::File::Present;
    image.width = width;
    image.height = height;
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    for (int variant = 1; variant <= kMaxPictureDensity; ++variant) {
        // Only a decode asked for and not yet taken is still with the decoder; decode() clears the
        // flag when it takes one.
        if (_images[variant - 1].requested)
            PictureDecoder::getInstance().forget(pictureVariantName(_file, variant));
    }
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer, int density) const {
    if (!renderer) return nullptr;
    const int variant = variantFor(density);
    Image& image = _images[variant - 1];
    if (SDL_Texture* made = image.find(renderer)) return made;
    // Reached when the pixels were dropped and the file no longer gives them: the next smaller
    // density is tried, ending with null at 1.
    if (!image.surface && !decode(variant)) return variant > 1 ? textureFor(renderer, variant - 1) : nullptr;
    SDL_Texture* texture = image.make(renderer);
    if (texture) {
        releasePixels(variant);  // the texture holds them now; the file has them again if needed
        // The plain pixels may be here from an isOpaque() at its default density; once a sharper
        // texture exists they would only take up memory.
        if (variant > 1) releasePixels(1);
    }
    return texture;
}

SDL_Surface* Texture::pixelsFor(int density) const {
    const int variant = variantFor(density);
    Image& image = _images[variant - 1];
    if (!image.surface && !decode(variant)) return variant > 1 ? pixelsFor(variant - 1) : nullptr;
    // Set before the pointer is handed out, so that a later textureFor() does not free the pixels
    // under the caller. The picture still owns the surface.
    image.keepPixels = true;
    if (variant > 1) releasePixels(1);
    return image.surface.get();
}

void Texture::forgetPixels(int density) const {
    // Without `look` false, letting go of pixels could itself start a decode.
    Image& image = _images[variantFor(density, false) - 1];
    image.keepPixels = false;
    releasePixels(density);
}

void Texture::request(int density) const {
    const int variant = variantFor(density, false);
    Image& image = _images[variant - 1];
    // A texture of either renderer is enough to skip the request; another renderer gets its pixels
    // through decode() when it draws.
    if (!readsFromFile() || image.surface || image.requested || image.file == Image::File::Missing ||
        image.textures[0].texture || image.textures[1].texture)
        return;
    PictureDecoder::getInstance().request(pictureVariantName(_file, variant));
    image.requested = true;
}

bool Texture::isReady(int density) const {
    const int variant = variantFor(density, false);
    const Image& image = _images[variant - 1];
    // A missing file counts as ready, since waiting for it would never end.
    if (!readsFromFile() || image.surface || image.textures[0].texture || image.textures[1].texture ||
        image.file == Image::File::Missing)
        return true;
    // False until request() has been called, so a caller that waits must ask first.
    return image.requested && PictureDecoder::getInstance().isDone(pictureVariantName(_file, variant));
}

// The first call may have to decode, as the alpha is known only from the pixels. The answer then
// outlives them.
bool Texture::isOpaque(int density) const { return _images[variantFor(density) - 1].alpha.opaque; }

uint64_t Texture::alphaShape(int density) const { return _images[variantFor(density) - 1].alpha.hash; }

Size Texture::pixelSizeFor(int density) const {
    const Image& image = _images[variantFor(density) - 1];
    return Size(float(image.width), float(image.height));
}

void Texture::releasePixels(int density) const {
    Image& image = _images[variantFor(density, false) - 1];
    if (readsFromFile() && !image.keepPixels) image.dropPixels();
}

// A file that can no longer be read counts as missing from then on: one log
// line, not one a frame.
bool Texture::decode(int variant) const {
    Image& image = _images[variant - 1];
    if (!readsFromFile() || image.file == Image::File::Missing) return false;
    DecodedPicture decoded = PictureDecoder::getInstance().take(pictureVariantName(_file, variant));
    // Cleared on failure too: the decoder's result has been taken either way.
    image.requested = false;
    image.looked = true;
    if (!decoded.surface) {
        log("%s", decoded.failure.c_str());
        image.file = Image::File::Missing;
        // Zeroed so that pixelSizeFor() no longer reports the size from the header.
        image.width = image.height = 0;
        return false;
    }
    image.file = Image::File::Present;
    image.width = decoded.surface->w;
    image.height = decoded.surface->h;
    image.alpha = decoded.alpha;
    // Moved last, because the size above is read through the same pointer.
    image.surface = std::move(decoded.surface);
    return true;
}

// A missing variant is normal (a downloaded picture has none): one look on first use.
int Texture::variantFor(int density, bool look) const {
    if (!readsFromFile()) return 1;
    // Walks down from the density asked for: with only the plain and 2x files, 3 is marked missing
    // and 2 returned.
    for (int d = std::min(density, kMaxPictureDensity); d >= 1; --d) {
        Image& image = _images[d - 1];
        if (image.file == Image::File::Unknown && !FileUtils::isFileExist(pictureVariantName(_file, d)))
            image.file = Image::File::Missing;
        // A failed decode marks the file missing, so the next check moves on to a smaller density.
        if (look && image.file != Image::File::Missing && !image.looked) decode(d);
        if (image.file != Image::File::Missing) return d;
    }
    // Nothing is present, or the density was below 1; 1 still gives callers a valid index, and the
    // image's own state tells them it is empty.
    return 1;
}

SDL_Texture* Texture::Image::find(SDL_Renderer* renderer) {
    for (int i = 0; i < 2; ++i) {
        if (textures[i].renderer == renderer && textures[i].texture) {
            lastUsed = i;
            return textures[i].texture.get();
        }
    }
    return nullptr;
}

SDL_Texture* Texture::Image::make(SDL_Renderer* renderer) {
    if (!surface) return nullptr;
    // An empty slot, else the one used longer ago.
    int slot = !textures[0].texture ? 0 : !textures[1].texture ? 1 : 1 - lastUsed;
    RendererTexture& made = textures[slot];
    made.texture.reset();  // the old one goes before the new one is made
    made.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    // On failure the slot stays empty, and as textureFor() then keeps the pixels, the next draw
    // tries again.
    made.renderer = made.texture ? renderer : nullptr;
    lastUsed = slot;
    return made.texture.get();
}

void Texture::Image::forget(SDL_Renderer* renderer) {
    for (RendererTexture& slot : textures) {
        // Assigning an empty slot destroys the texture, so the renderer must still be alive here.
        if (slot.renderer == renderer) slot = {};
    }
}

void Texture::Image::dropPixels() { surface.reset(); }

SDL_Surface* Texture::createSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat);
}

uint64_t Texture::decodedCount() { return PictureDecoder::decodedCount(); }

void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (const Texture* texture : liveTextures()) {
        for (Image& image : texture->_images) image.forget(renderer);
    }
}

TextureCache& TextureCache::getInstance() {
    static auto* cache = new TextureCache();  // kept for the life of the process
    return *cache;
}

// The header gives the size; the pixels are decoded by the workers meanwhile.
std::shared_ptr<Texture> TextureCache::load(const std::string& file) {
    if (file.empty()) return nullptr;
    auto found = _textures.find(file);
    if (found != _textures.end()) return found->second;  // a failed name stays null: one log line

    std::shared_ptr<Texture> texture;
    std::string failure;
    const std::optional<std::string> bytes = FileUtils::getContents(file);
    const std::optional<PixelSize> size =
        checkedPictureSize(file, bytes ? std::string_view(*bytes) : std::string_view(), failure);
    if (size) {
        texture = std::make_shared<Texture>(file, int(size->width), int(size->height));
        // Uses the density set at this moment; a later setDensity() does not request pictures
        // already loaded.
        texture->request(_density);
    } else {
        log("%s", failure.c_str());
    }
    // A null is stored as well, which is what keeps a failed name from being read again.
    _textures.emplace(file, texture);
    return texture;
}

void TextureCache::release(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        auto found = _textures.find(file);
        if (found == _textures.end()) continue;
        // More than one owner means something else still holds the picture. A null entry passes
        // this test and is erased, so its name can be tried again.
        if (found->second && found->second.use_count() > 1) continue;
        _textures.erase(found);  // its pending decodes are forgotten with it
    }
}

// Pictures held elsewhere live on, but loading their file again makes a separate picture with a
// new id.
void TextureCache::clear() { _textures.clear(); }

}  // namespace engine
