#include "engine/render/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/base/Threads.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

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

std::string cannotLoad(const std::string& file) { return "TEXTURE: cannot load '" + file + "'"; }

std::atomic<uint64_t> decodedFiles{0};

}  // namespace

std::optional<PixelSize> checkedPictureSize(const std::string& file, std::string_view bytes,
                                            std::string& failure) {
    std::optional<PixelSize> size;
    if (bytes.size() <= size_t(INT32_MAX)) {  // SDL reads memory of int size
        size = pngSize(bytes);
        if (!size) size = jpegSize(bytes);
    }
    if (!size) {
        failure = cannotLoad(file);
    } else if (size->width > kMaxPictureSide || size->height > kMaxPictureSide) {
        failure = "TEXTURE: '" + file + "' claims " + std::to_string(size->width) + "x" +
                  std::to_string(size->height) + " pixels, more than " + std::to_string(kMaxPictureSide) +
                  "x" + std::to_string(kMaxPictureSide) + ": refused";
        size.reset();
    }
    return size;
}

// FNV-1a over the alpha channel, with the size.
AlphaShape readAlphaShape(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return {};
    SdlHandle<SDL_Surface> converted;
    if (surface->format->format != kPictureFormat) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, kPictureFormat, 0));
        if (!converted) return {};
        surface = converted.get();
    }
    uint64_t hash = 1469598103934665603ull ^ (uint64_t(surface->w) << 32 | uint64_t(surface->h));
    bool allOpaque = true;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 alpha = row[x] >> 24;
            allOpaque = allOpaque && alpha == 255;
            hash = (hash ^ alpha) * 1099511628211ull;
        }
    }
    SDL_UnlockSurface(surface);
    return {allOpaque, hash};
}

DecodedPicture decodePictureFile(const std::string& file) {
    ++decodedFiles;
    DecodedPicture decoded;
    std::optional<std::string> bytes = FileUtils::getContents(file);
    if (!bytes) {
        decoded.failure = cannotLoad(file);
        return decoded;
    }
    if (!checkedPictureSize(file, *bytes, decoded.failure)) return decoded;
    const SdlHandle<SDL_Surface> read(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1));
    if (read) decoded.surface.reset(SDL_ConvertSurfaceFormat(read.get(), kPictureFormat, 0));
    if (!decoded.surface) {
        decoded.failure = cannotLoad(file);
        return decoded;
    }
    decoded.alpha = readAlphaShape(decoded.surface.get());
    return decoded;
}

PictureDecoder& PictureDecoder::getInstance() {
    static PictureDecoder decoder;  // its workers are joined at exit
    return decoder;
}

// A build without threads (the web) has no workers.
bool PictureDecoder::hasWorkers() { return kHasThreads; }

uint64_t PictureDecoder::decodedCount() { return decodedFiles; }

PictureDecoder::PictureDecoder() {
#ifdef __GLIBC__
    // A fixed threshold: every picture's pixels (well above it) are mapped on
    // their own and go back to the system when freed, instead of raising the
    // threshold so later ones stay in the workers' heaps after they are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (!hasWorkers()) return;
    // The decoders' libraries are set up once here, not raced by the workers.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // A few: the frame thread and the rest of the device keep their cores.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::clamp(cores - 1, 1u, 3u);
    for (unsigned i = 0; i < count; ++i) _workers.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _requested.notify_all();
    for (std::thread& worker : _workers) worker.join();
}

void PictureDecoder::request(const std::string& file) {
    {
        std::lock_guard lock(_mutex);
        auto [job, added] = _jobs.try_emplace(file);
        job->second.forgotten = false;
        if (!added) return;
        _waiting.push_back(file);
    }
    _requested.notify_one();
}

DecodedPicture PictureDecoder::take(const std::string& file) {
    std::unique_lock lock(_mutex);
    auto job = _jobs.find(file);
    if (job != _jobs.end() && job->second.started) {
        job->second.forgotten = false;
        _finished.wait(lock, [&] { return job->second.done; });
        DecodedPicture result = std::move(job->second.result);
        _jobs.erase(job);
        return result;
    }
    // Not started: decoded here rather than waiting for a worker to reach it.
    if (job != _jobs.end()) {
        _jobs.erase(job);
        eraseWaiting(file);
    }
    lock.unlock();
    return decodePictureFile(file);
}

bool PictureDecoder::isDone(const std::string& file) {
    std::lock_guard lock(_mutex);
    auto job = _jobs.find(file);
    return job != _jobs.end() && job->second.done;
}

void PictureDecoder::forget(const std::string& file) {
    std::lock_guard lock(_mutex);
    auto job = _jobs.find(file);
    if (job == _jobs.end()) return;
    if (job->second.started && !job->second.done) {
        job->second.forgotten = true;  // its worker drops it when done
        return;
    }
    if (!job->second.started) eraseWaiting(file);
    _jobs.erase(job);
}

bool PictureDecoder::decodeNextRequested() {
    if (hasWorkers()) return false;
    std::unique_lock lock(_mutex);
    if (_waiting.empty()) return false;
    decodeFirstWaiting(lock);
    return true;
}

void PictureDecoder::work() {
    {
        std::unique_lock lock(_mutex);
        for (;;) {
            _requested.wait(lock, [&] { return _stopping || !_waiting.empty(); });
            if (_stopping) break;
            decodeFirstWaiting(lock);
        }
    }
    // SDL keeps a thread's error text in data of its own that it frees only for
    // the threads it started itself: a failed decode's text would outlive this one.
    SDL_TLSCleanup();
}

void PictureDecoder::eraseWaiting(const std::string& file) {
    _waiting.erase(std::find(_waiting.begin(), _waiting.end(), file));
}

void PictureDecoder::decodeFirstWaiting(std::unique_lock<std::mutex>& lock) {
    const std::string file = std::move(_waiting.front());
    _waiting.pop_front();
    _jobs[file].started = true;
    lock.unlock();
    DecodedPicture decoded = decodePictureFile(file);
    lock.lock();
    // A started job stays in the map until it is done (take waits, forget only marks it).
    auto job = _jobs.find(file);
    job->second.result = std::move(decoded);
    job->second.done = true;
    if (job->second.forgotten) _jobs.erase(job);
    _finished.notify_all();
}

}  // namespace engine
