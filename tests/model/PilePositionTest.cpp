// The plain-value rules of the table: the cycle order a waste's draws give
// and its draw mask, both ways round. (The shape rules of a position are
// played through the restore in ArchiveTest.)
#include <gtest/gtest.h>

#include <vector>

#include "model/PilePosition.h"

namespace {

struct CycleCase {
    const char* name;
    std::vector<int> waste;  // bottom first
    stockcycle::Mask joined;
    std::vector<int> cycle;
};

const CycleCase kCycleCases[] = {
    {"singly turned", {1, 2, 3}, 0, {1, 2, 3}},
    {"two draws of three", {3, 2, 1, 6, 5, 4}, 0b110110, {1, 2, 3, 4, 5, 6}},
    {"a draw of three, a single, a pair", {3, 2, 1, 4, 6, 5}, 0b100110, {1, 2, 3, 4, 5, 6}},
    {"a draw whose top card was played", {3, 2, 5, 4}, 0b1010, {2, 3, 4, 5}},
    {"empty", {}, 0, {}},
};

TEST(StockCycle, DrawsReadBackwardsAndTheMaskRoundTrips) {
    for (const CycleCase& c : kCycleCases) {
        EXPECT_EQ(stockcycle::cycleOrderOfWaste(c.waste, c.joined), c.cycle) << c.name;
        EXPECT_EQ(stockcycle::drawMaskOf(c.waste, c.cycle), c.joined) << c.name;
        // Cutting the cycle order into the same draws turns it back into the waste.
        EXPECT_EQ(stockcycle::cycleOrderOfWaste(c.cycle, c.joined), c.waste) << c.name;
    }
}

TEST(StockCycle, AWasteThatIsNoCutOfItsCycleReadsAsFarAsItIs) {
    // 1 2 3 as one draw, then 4 and 5 in an order no draw lays out.
    EXPECT_EQ(stockcycle::drawMaskOf({3, 2, 1, 5, 9}, {1, 2, 3, 4, 5}), 0b110u);
    EXPECT_EQ(stockcycle::drawMaskOf({1, 2}, {1, 2, 3}), 0u) << "different lengths";
}

}  // namespace
