/*
 * Finds the rectangles that differ between two frames by comparing the nodes recorded for each. A
 * frame runs beginFrame, addNode for its nodes, then endFrame, which pairs the records with the
 * previous frame's by serial and keeps them for the next comparison. The returned list is the
 * tracker's own and is emptied by the next beginFrame.
 */
#include "engine/render/DamageTracker.h"

#include <algorithm>

namespace engine {

namespace {

// Widened before multiplying, so a large rectangle cannot overflow int.
int64_t area(const SDL_Rect& r) { return int64_t(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

bool bySerial(const auto& a, const auto& b) { return a.serial < b.serial; }

}  // namespace

void DamageTracker::beginFrame() {
    _current.clear();
    _damage.clear();
}

void DamageTracker::addNode(uint64_t serial, uint64_t hash, const SDL_Rect& box) {
    _current.push_back({serial, hash, box});
}

void DamageTracker::damage(const SDL_Rect& box) {
    if (box.w > 0 && box.h > 0) _damage.push_back(box);
}

const std::vector<SDL_Rect>& DamageTracker::endFrame(const SDL_Rect& target) {
    std::sort(_current.begin(), _current.end(), bySerial<Record, Record>);
    // The whole target is returned once, without comparing. The records are still swapped below,
    // so the next frame has something to compare with.
    if (_whole) {
        _damage.assign(1, target);
        _whole = false;
    } else {
        // Both lists are sorted by serial: one merge walk pairs the records of each node.
        auto before = _previous.begin();
        auto now = _current.begin();
        while (before != _previous.end() || now != _current.end()) {
            if (now == _current.end() || (before != _previous.end() && before->serial < now->serial)) {
                damage((before++)->box);  // gone
            } else if (before == _previous.end() || now->serial < before->serial) {
                damage((now++)->box);  // new
            } else {
                // Only the hashes decide, so a node that moved is noticed only if its hash
                // changed. Both its old and new places are then damaged.
                if (before->hash != now->hash) {
                    damage(before->box);
                    damage(now->box);
                }
                ++before;
                ++now;
            }
        }
        // A box outside the target becomes empty here, and mergeRects drops it.
        for (SDL_Rect& box : _damage) SDL_IntersectRect(&box, &target, &box);
        mergeRects(_damage, kMaxRects);
    }
    std::swap(_previous, _current);
    return _damage;
}

void mergeRects(std::vector<SDL_Rect>& rects, size_t maxRects) {
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // Overlapping rectangles would draw their overlap twice: one covers both.
    for (bool merged = true; merged;) {
        // Each merge restarts the scan, since the grown rectangle may now overlap one already
        // passed.
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!SDL_HasIntersection(&rects[i], &rects[j])) continue;
                rects[i] = unite(rects[i], rects[j]);
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                merged = true;
                break;
            }
        }
    }
    while (rects.size() > maxRects) {
        size_t bestI = 0, bestJ = 1;
        int64_t bestWaste = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Waste is the area the union covers beyond its two parts: 10x10 boxes at x = 0
                // and x = 20 unite to 30x10, wasting 300 - 200 = 100.
                const int64_t waste = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects[bestI] = unite(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + std::ptrdiff_t(bestJ));
        // A union may now overlap a third rectangle.
        mergeRects(rects, rects.size());
    }
}

}  // namespace engine
