// The positions a search has reached, as 64-bit fingerprints in an open
// hash table of bounded memory. It starts small and doubles as it fills, up
// to the bytes its owner allows, so a quick search touches little memory.
// Two positions share a fingerprint about once in 10^12 pairs; a position
// mistaken for one already seen is the only way an answer can be wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace solver {

class TranspositionTable {
  public:
    explicit TranspositionTable(std::size_t maxBytes);

    enum class Insert { Added, Present, Full };
    // `key` is never 0.
    Insert insert(std::uint64_t key);
    std::size_t size() const { return _count; }

  private:
    void grow();

    std::vector<std::uint64_t> _slots;
    std::size_t _count = 0;
    std::size_t _maxSlots;
};

}  // namespace solver
