/*
 * Keeps a set of keys by linear probing, with 0 marking an empty slot. insert() looks for the key
 * first and adds it if absent, calling grow() when crowded. Slot counts are powers of two, so a
 * mask wraps the probe.
 */
#include "solver/TranspositionTable.h"

#include <algorithm>
#include <bit>

namespace solver {

namespace {

constexpr std::size_t kFirstSlots = std::size_t{1} << 14;
constexpr std::size_t kLeastSlots = 1024;

// At most 7 in 10 slots taken while the table may still grow, 9 in 10 once it may not.
bool isCrowded(std::size_t count, std::size_t slots, bool atMost) {
    return count * 10 >= slots * (atMost ? 9 : 7);
}

std::size_t slotOf(std::uint64_t key, std::size_t mask) { return static_cast<std::size_t>(key) & mask; }

}  // namespace

// 24 MiB would hold 3 Mi keys, rounded down to 2 Mi slots; kLeastSlots applies however small
// maxBytes is.
TranspositionTable::TranspositionTable(std::size_t maxBytes)
    : _maxSlots(std::max(kLeastSlots, std::bit_floor(maxBytes / sizeof(std::uint64_t)))) {
    _slots.assign(std::min(kFirstSlots, _maxSlots), 0);
}

TranspositionTable::Insert TranspositionTable::insert(std::uint64_t key) {
    const std::size_t mask = _slots.size() - 1;
    std::size_t slot = slotOf(key, mask);
    for (; _slots[slot] != 0; slot = (slot + 1) & mask) {
        if (_slots[slot] == key) return Insert::Present;
    }
    const bool atMost = _slots.size() >= _maxSlots;
    // Only new keys get here, so a full table still answers Present. At a maximum of 1024 slots
    // the 922nd key is refused, as 9220 >= 9216.
    if (isCrowded(_count + 1, _slots.size(), atMost)) {
        if (atMost) return Insert::Full;
        grow();
        return insert(key);
    }
    _slots[slot] = key;
    ++_count;
    return Insert::Added;
}

void TranspositionTable::grow() {
    std::vector<std::uint64_t> old(_slots.size() * 2, 0);
    old.swap(_slots);
    const std::size_t mask = _slots.size() - 1;
    // The wider mask changes home slots, so each key is placed afresh; all are distinct, so none
    // are compared.
    for (std::uint64_t key : old) {
        if (key == 0) continue;
        std::size_t slot = slotOf(key, mask);
        while (_slots[slot] != 0) slot = (slot + 1) & mask;
        _slots[slot] = key;
    }
}

}  // namespace solver
