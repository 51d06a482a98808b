#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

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

// One pixel layout for every picture: blits between equal formats take SDL's fast path.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// Larger than any picture the game draws (a 3x tablet background is 2304 x
// 3072), and small enough that a hostile header cannot make us allocate more
// than 64 MB for one picture.
constexpr uint32_t kMaxPictureSide = 4096;

struct PixelSize {
    uint32_t width = 0, height = 0;
};

uint32_t bigEndian(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether the chunks after the signature run whole up to IEND. The decoder's
// reader ignores a short read, so a chunk claiming more bytes than the file
// holds would have it parse the same stale bytes for ever.
bool pngChunksWhole(std::string_view bytes) {
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = bigEndian(bytes, at, 4);
        if (length > bytes.size() - at - 12) return false;
        if (bytes.substr(at + 4, 4) == "IEND") return true;
        at += 12 + length;
    }
    return false;
}

// The size a PNG claims in its first chunk (IHDR); none when its chunks are not whole.
std::optional<PixelSize> pngSize(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR" ||
        !pngChunksWhole(bytes))
        return std::nullopt;
    return PixelSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// The size a JPEG claims in its frame header (the first SOFn segment).
std::optional<PixelSize> jpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || bigEndian(bytes, 0, 2) != 0xFFD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        uint32_t marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        uint32_t length = bigEndian(bytes, at + 2, 2);
        bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (at + 9 > bytes.size()) return std::nullopt;
            return PixelSize{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// PNG and JPEG are the kinds whose size we can check before decoding.
std::optional<PixelSize> claimedSize(std::string_view bytes) {
    if (bytes.size() > size_t(INT32_MAX)) return std::nullopt;  // SDL reads memory of int size
    std::optional<PixelSize> size = pngSize(bytes);
    return size ? size : jpegSize(bytes);
}

uint64_t decodedFiles = 0;

// Decodes a picture file into the common pixel format, reading the size its
// header claims first, so a hostile file (the promo picture is downloaded)
// cannot make the decoder allocate gigabytes. Null, with one log line, when
// the picture cannot be used.
SDL_Surface* decodePicture(const std::string& file) {
    ++decodedFiles;
    std::optional<std::string> bytes = FileUtils::getContents(file);
    std::optional<PixelSize> size = bytes ? claimedSize(*bytes) : std::nullopt;
    if (size && (size->width > kMaxPictureSide || size->height > kMaxPictureSide)) {
        log("TEXTURE: '%s' claims %ux%u pixels, more than %ux%u: refused", file.c_str(), size->width,
            size->height, kMaxPictureSide, kMaxPictureSide);
        return nullptr;
    }
    SDL_Surface* converted = nullptr;
    if (size) {
        const SdlHandle<SDL_Surface> decoded(
            IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1));
        if (decoded) converted = SDL_ConvertSurfaceFormat(decoded.get(), kPictureFormat, 0);
    }
    if (!converted) log("TEXTURE: cannot load '%s'", file.c_str());
    return converted;
}

uint64_t nextTextureId() {
    static uint64_t counter = 0;
    return ++counter;
}

// FNV-1a over the alpha channel, with the size: pictures of one shape hash alike.
void readAlpha(SDL_Surface* surface, bool& opaque, uint64_t& shape) {
    opaque = false;
    shape = 0;
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    const SdlHandle<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return;
    uint64_t hash = 1469598103934665603ull ^ (uint64_t(rgba->w) << 32 | uint64_t(rgba->h));
    bool allOpaque = true;
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8 alpha = row[x * 4 + 3];
            allOpaque = allOpaque && alpha == 255;
            hash = (hash ^ alpha) * 1099511628211ull;
        }
    }
    SDL_UnlockSurface(rgba.get());
    opaque = allOpaque;
    shape = hash;
}

}  // namespace

int pictureDensityFor(float pixelsPerPoint) {
    return std::clamp(int(std::lround(pixelsPerPoint)), 1, kMaxPictureDensity);
}

std::string pictureVariantName(const std::string& file, int density) {
    if (density <= 1) return file;
    size_t slash = file.rfind('/');
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = file.size();
    return file.substr(0, dot) + "@" + std::to_string(density) + "x" + file.substr(dot);
}

Texture::Texture(SDL_Surface* surface) : Texture(surface, std::string()) {}

Texture::Texture(SDL_Surface* surface, std::string file)
    : _file(std::move(file)),
      _size(surface ? Size(float(surface->w), float(surface->h)) : Size()),
      _id(nextTextureId()) {
    _images[0].surface.reset(surface);
    _images[0].file = surface ? Image::File::Present : Image::File::Missing;
    _images[0].width = surface ? surface->w : 0;
    _images[0].height = surface ? surface->h : 0;
    readAlpha(surface, _opaque, _alphaShape);
    liveTextures().insert(this);
}

Texture::~Texture() { liveTextures().erase(this); }

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer, int density) const {
    if (!renderer) return nullptr;
    const int variant = variantFor(density);
    Image& image = _images[variant - 1];
    if (SDL_Texture* made = image.find(renderer)) return made;
    if (!image.surface && !decode(variant)) return variant > 1 ? textureFor(renderer, variant - 1) : nullptr;
    SDL_Texture* texture = image.make(renderer);
    if (texture) {
        releasePixels(variant);  // the texture holds them now; the file has them again if needed
        if (variant > 1) releasePixels(1);
    }
    return texture;
}

Size Texture::pixelSizeFor(int density) const {
    const Image& image = _images[variantFor(density) - 1];
    return Size(float(image.width), float(image.height));
}

void Texture::releasePixels(int density) const {
    if (readsFromFile()) _images[variantFor(density) - 1].dropPixels();
}

// A file that can no longer be read counts as missing from then on: one log
// line, not one a frame.
bool Texture::decode(int variant) const {
    Image& image = _images[variant - 1];
    if (!readsFromFile() || image.file == Image::File::Missing) return false;
    image.surface.reset(decodePicture(pictureVariantName(_file, variant)));
    image.file = image.surface ? Image::File::Present : Image::File::Missing;
    image.width = image.surface ? image.surface->w : 0;
    image.height = image.surface ? image.surface->h : 0;
    return image.surface != nullptr;
}

// A missing variant is normal (a downloaded picture has none): one look on first use.
int Texture::variantFor(int density) const {
    if (!readsFromFile()) return 1;
    for (int d = std::min(density, kMaxPictureDensity); d > 1; --d) {
        Image& image = _images[d - 1];
        if (image.file == Image::File::Unknown && !FileUtils::isFileExist(pictureVariantName(_file, d)))
            image.file = Image::File::Missing;
        if (image.file == Image::File::Unknown) decode(d);
        if (image.file == Image::File::Present) return d;
    }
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
    made.renderer = made.texture ? renderer : nullptr;
    lastUsed = slot;
    return made.texture.get();
}

void Texture::Image::forget(SDL_Renderer* renderer) {
    for (RendererTexture& slot : textures) {
        if (slot.renderer == renderer) slot = {};
    }
}

void Texture::Image::dropPixels() { surface.reset(); }

SDL_Surface* Texture::createSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat);
}

uint64_t Texture::decodedCount() { return decodedFiles; }

void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (const Texture* texture : liveTextures()) {
        for (Image& image : texture->_images) image.forget(renderer);
    }
}

TextureCache& TextureCache::getInstance() {
    static auto* cache = new TextureCache();  // kept for the life of the process
    return *cache;
}

std::shared_ptr<Texture> TextureCache::load(const std::string& file) {
    if (file.empty()) return nullptr;
    auto found = _textures.find(file);
    if (found != _textures.end()) return found->second;  // a failed name stays null: one log line

    std::shared_ptr<Texture> texture;
    if (SDL_Surface* surface = decodePicture(file)) texture = std::make_shared<Texture>(surface, file);
    _textures.emplace(file, texture);
    return texture;
}

void TextureCache::clear() { _textures.clear(); }

}  // namespace engine
