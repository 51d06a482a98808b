// What changed on screen between two drawn frames. The renderer reports each
// node it draws with a hash of everything that decides its pixels (its draw
// commands and its place in the draw order) and the pixel box those commands
// can touch; the tracker compares with the previous frame by node serial.
// A node new, changed or gone damages its old and its new box. The damage is
// merged into a few rectangles. Owned by a Renderer; allocates nothing once
// its vectors have grown.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

namespace engine {

class DamageTracker {
  public:
    // More rectangles than this cost more in walks of the draw list than they save in pixels.
    static constexpr size_t kMaxRects = 6;

    void beginFrame();
    void addNode(uint64_t serial, uint64_t hash, const SDL_Rect& box);
    // The rectangles to redraw inside `target` (the whole target after
    // invalidate() or on the first frame); empty when nothing changed.
    const std::vector<SDL_Rect>& endFrame(const SDL_Rect& target);
    // The next frame is redrawn whole (the target's pixels were lost or drawn by someone else).
    void invalidate() { _whole = true; }

  private:
    struct Record {
        uint64_t serial;
        uint64_t hash;
        SDL_Rect box;
    };
    void damage(const SDL_Rect& box);

    std::vector<Record> _previous, _current;
    std::vector<SDL_Rect> _damage;
    bool _whole = true;
};

// Merges overlapping rectangles, and more until at most `maxRects` remain,
// each time the pair whose union adds the least area.
void mergeRects(std::vector<SDL_Rect>& rects, size_t maxRects);

}  // namespace engine
