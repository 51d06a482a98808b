/*
 * Turns a seed into a repeatable deck order, and a deck into its reversed card order.
 */
#include "model/DeckShuffle.h"

#include <stdlib.h>

#include <numeric>
#include <utility>

namespace deckshuffle {

void shuffle(int* values, int count, long seed) {
    if (count <= 0) return;
    srand48(seed);
    for (int i = count - 1; i >= 1; --i) {
        // The range includes i, so a value may stay in place.
        const int j = static_cast<int>(lrand48() % (i + 1));
        std::swap(values[i], values[j]);
    }
}

DeckOrder freshDeck(long seed) {
    DeckOrder deck;
    std::iota(deck.begin(), deck.end(), 0);
    shuffle(deck.data(), cardids::kCardCount, seed);
    // Reseeding repeats the same index swaps, now on the shuffled order.
    shuffle(deck.data(), cardids::kCardCount, seed);
    return deck;
}

std::vector<int> cardOrderOf(const int* deck, int count) {
    std::vector<int> order;
    // Count 3 reads 2, 1, 0; count 0 reads nothing.
    for (int i = count; i-- > 0;) order.push_back(deck[i]);
    return order;
}

}  // namespace deckshuffle
