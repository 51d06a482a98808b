// Checks away from the caller's frames, on the worker thread and in slices
// alike: the answer of the latest check comes back once, a stale or
// cancelled check's never does.
#include <gtest/gtest.h>

#include <thread>

#include "model/DeckShuffle.h"
#include "solver/PositionCheck.h"

namespace {

using solver::Outcome;
using solver::PositionCheck;
using tablemodel::TableModel;

constexpr long kEasyDeal = 1700000001;  // drawing three, won within some thousands of positions
constexpr long kHardDeal = 1700000003;  // drawing three, lost, shown only after most of a million

TableModel dealAt(long second) {
    const deckshuffle::DeckOrder deck = deckshuffle::freshDeck(second);
    return TableModel::dealt(deckshuffle::cardOrderOf(deck.data(), cardids::kCardCount));
}

// Polls as a frame loop would until an answer comes, for at most a generous while.
std::optional<PositionCheck::Answer> awaitAnswer(PositionCheck& check) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (auto answer = check.poll()) return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

class PositionCheckTest : public ::testing::TestWithParam<PositionCheck::Mode> {
  protected:
    PositionCheck check{std::chrono::seconds(20), 50'000'000, std::size_t{16} << 20, GetParam()};
};

TEST_P(PositionCheckTest, TheLatestCheckIsAnsweredOnceAndAStaleOneNever) {
    check.check(dealAt(kHardDeal), 3);
    const long long latest = check.check(dealAt(kEasyDeal), 3);
    const std::optional<PositionCheck::Answer> answer = awaitAnswer(check);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->check, latest);
    EXPECT_EQ(answer->outcome, Outcome::Winnable);
    EXPECT_FALSE(answer->line.empty());
    EXPECT_FALSE(check.poll().has_value());
}

TEST_P(PositionCheckTest, ACancelledCheckHandsNothingOver) {
    check.check(dealAt(kEasyDeal), 3);
    check.cancel();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int frame = 0; frame < 100; ++frame) EXPECT_FALSE(check.poll().has_value());
    // A search under way when the check goes is cancelled, not waited out.
    check.check(dealAt(kHardDeal), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, PositionCheckTest,
                         ::testing::Values(PositionCheck::Mode::Worker, PositionCheck::Mode::Slices),
                         [](const auto& tested) {
                             return tested.param == PositionCheck::Mode::Worker ? "Worker" : "Slices";
                         });

}  // namespace
