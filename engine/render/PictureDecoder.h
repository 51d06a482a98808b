// Picture files decoded away from the frame thread. A few workers decode the
// files asked for, in the order asked; the frame thread takes a picture's
// pixels when it first needs them, waiting for a decode under way and
// decoding itself one no worker has started, so what a frame shows never
// depends on the workers' timing. Where the build has no threads (a web build
// without them), the files asked for are decoded one an idle frame instead
// (decodeNextRequested), and a picture needed sooner is decoded when taken.
#pragma once

#include <SDL_pixels.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/render/SdlHandle.h"

struct SDL_Surface;

namespace engine {

// One pixel layout for every picture: blits between equal formats take the fast paths.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// Larger than any picture the game draws (a 3x tablet background is 2304 x
// 3072), and small enough that a hostile header cannot make us allocate more
// than 64 MB for one picture.
constexpr uint32_t kMaxPictureSide = 4096;

struct PixelSize {
    uint32_t width = 0, height = 0;
};

// The size a picture file's header claims, checked before anything is
// decoded (the promo picture is downloaded): none, with the log line saying
// why in `failure`, when the bytes are not a whole PNG or JPEG or claim more
// than kMaxPictureSide a side.
std::optional<PixelSize> checkedPictureSize(const std::string& file, std::string_view bytes,
                                            std::string& failure);

// Whether every pixel is opaque, and a hash of the alpha channel with the
// size: pictures of one shape hash alike.
struct AlphaShape {
    bool opaque = false;
    uint64_t hash = 0;
};
AlphaShape readAlphaShape(SDL_Surface* surface);

struct DecodedPicture {
    SdlHandle<SDL_Surface> surface;  // in kPictureFormat; null when the file cannot be used
    AlphaShape alpha;
    std::string failure;  // the log line saying why, when it cannot
};

class PictureDecoder {
  public:
    static PictureDecoder& getInstance();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Has the file decoded ahead of its first use; nothing when it is asked for already.
    void request(const std::string& file);
    // The file's pixels: the decode asked for (waited for while under way), or
    // one made here. A decode is handed out once.
    DecodedPicture take(const std::string& file);
    // Whether take would hand out a finished decode without waiting or decoding.
    bool isDone(const std::string& file);
    // Drops a decode asked for and not taken (finished or not).
    void forget(const std::string& file);
    // Without workers: decodes the next file asked for; false when none waits.
    // With workers it does nothing.
    bool decodeNextRequested();
    static bool hasWorkers();
    // How many times a picture file has been read to be decoded in this
    // process (whether or not it could be): shows whether a draw found its picture ready.
    static uint64_t decodedCount();

  private:
    PictureDecoder();
    struct Job {
        bool started = false, done = false, forgotten = false;
        DecodedPicture result;
    };
    void work();
    // Decodes the first file waiting, the lock released meanwhile.
    void decodeFirstWaiting(std::unique_lock<std::mutex>& lock);

    std::mutex _mutex;
    std::condition_variable _requested, _finished;
    void eraseWaiting(const std::string& file);

    std::deque<std::string> _waiting;  // files asked for that no worker has started
    std::map<std::string, Job> _jobs;
    std::vector<std::thread> _workers;
    bool _stopping = false;
};

// Decodes a picture file into kPictureFormat on the calling thread.
DecodedPicture decodePictureFile(const std::string& file);

}  // namespace engine
