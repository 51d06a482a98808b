// The solver's answers: small positions checked against a plain search of
// every reachable position, winning lines of whole deals replayed on the
// table model by its own rules, and the budgets that end a search undecided.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <random>
#include <vector>

#include "ExhaustiveSearch.h"
#include "model/DeckShuffle.h"
#include "solver/Solver.h"

namespace {

using namespace cardids;
using namespace tablemodel;
using solver::Outcome;
using solver::Step;

// A position: each suit's foundation built to a rank, the columns' face-down
// and face-up cards bottom first, the stock top first (the waste empty).
struct Layout {
    std::array<int, kSuitCount> home{};
    std::vector<std::vector<int>> down = {}, up = {};  // up to seven columns each
    std::vector<int> stock = {};
};

TableModel positionOf(const Layout& layout) {
    TableModel model;
    for (int suit = 0; suit < kSuitCount; ++suit) {
        for (int rank = 1; rank <= layout.home[suit]; ++rank)
            model.piles[kFirstFoundationSlot + suit].push_back({idOf(suit, rank), true});
    }
    for (size_t column = 0; column < layout.down.size(); ++column) {
        for (int id : layout.down[column]) model.piles[kFirstTableauSlot + column].push_back({id, false});
    }
    for (size_t column = 0; column < layout.up.size(); ++column) {
        for (int id : layout.up[column]) model.piles[kFirstTableauSlot + column].push_back({id, true});
    }
    for (int id : layout.stock) model.piles[kStockSlot].push_back({id, false});
    model.cycle = layout.stock;
    model.cardOrder.resize(kCardCount);
    std::iota(model.cardOrder.begin(), model.cardOrder.end(), 0);
    return model;
}

TableModel dealAt(long second) {
    const deckshuffle::DeckOrder deck = deckshuffle::freshDeck(second);
    return TableModel::dealt(deckshuffle::cardOrderOf(deck.data(), kCardCount));
}

// Plays the line on the model, each step as the table allows it, to a won table.
::testing::AssertionResult playsToAWin(TableModel model, const std::vector<Step>& line, int drawCount) {
    for (size_t i = 0; i < line.size(); ++i) {
        const Step& step = line[i];
        switch (step.kind) {
            case Step::Kind::Draw:
                if (model.piles[kStockSlot].empty())
                    return ::testing::AssertionFailure() << "step " << i << ": no stock";
                model.draw(drawCount);
                break;
            case Step::Kind::Recycle:
                if (!model.piles[kStockSlot].empty() || model.piles[kWasteSlot].empty())
                    return ::testing::AssertionFailure() << "step " << i << ": no recycle";
                model.recycle();
                break;
            case Step::Kind::Move:
                if (!canMove(model, step.card, step.slot))
                    return ::testing::AssertionFailure()
                           << "step " << i << ": card " << step.card << " cannot go to slot " << step.slot;
                model.move(step.card, step.slot);
                break;
        }
        if (const std::string fault = validate(model); !fault.empty())
            return ::testing::AssertionFailure() << "step " << i << ": " << fault;
    }
    if (!solver_test::isWon(model)) return ::testing::AssertionFailure() << "the line ends short of a win";
    return ::testing::AssertionSuccess();
}

solver::Result solved(const TableModel& model, int drawCount, bool takeBacks = true) {
    return solver::solve(model, drawCount,
                         solver::Limits{.time = std::chrono::seconds(20), .takeBacks = takeBacks});
}

// The most positions the plain search holds before giving up on a position.
constexpr size_t kWholeSearchPositions = 10'000;

TEST(Solver, SmallPositionsHaveTheirKnownAnswers) {
    struct Case {
        const char* name;
        Layout layout;
        int drawCount;
        Outcome expected;
    };
    const Case cases[] = {
        {"the last king in a column", {.home = {13, 13, 13, 12}, .up = {{club(13)}}}, 3, Outcome::Winnable},
        {"drawn three at a time, the stock's first card comes first",
         {.home = {11, 11, 13, 13}, .up = {{}, {heart(13)}}, .stock = {diamond(12), diamond(13), heart(12)}},
         3,
         Outcome::Winnable},
        // The two of hearts needs a black three: only cards taken back off the foundations make one.
        {"kings and queens taken back off the foundations",
         {.home = {0, 13, 13, 13},
          .down = {{heart(1)}},
          .up = {{heart(2)}},
          .stock = {heart(13), heart(12), heart(11), heart(10), heart(9), heart(8), heart(7), heart(6),
                    heart(5), heart(4), heart(3)}},
         1,
         Outcome::Winnable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableModel model = positionOf(c.layout);
        ASSERT_EQ(validate(model), "");
        const solver::Result result = solved(model, c.drawCount);
        EXPECT_EQ(result.outcome, c.expected);
        // A winning line proves itself; an unwinnable answer is the whole search's to confirm.
        if (result.outcome == Outcome::Winnable) {
            EXPECT_TRUE(playsToAWin(model, result.line, c.drawCount));
        } else {
            EXPECT_EQ(solver_test::isWinnable(model, c.drawCount, true, kWholeSearchPositions), false);
        }
    }
}

// A random position a few cards from the end: each suit home to a random
// rank, the rest dealt at random into the columns (face down but for the
// top) and the stock, and a few draws made.
TableModel randomEnding(std::mt19937& random, int drawCount) {
    Layout layout;
    std::vector<int> out;
    for (int suit = 0; suit < kSuitCount; ++suit) {
        layout.home[suit] = std::uniform_int_distribution<int>(6, 12)(random);
        for (int rank = layout.home[suit] + 1; rank <= kRankCount; ++rank) out.push_back(idOf(suit, rank));
    }
    std::shuffle(out.begin(), out.end(), random);
    std::vector<std::vector<int>> columns(7);
    layout.down.resize(7);
    layout.up.resize(7);
    for (int id : out) {
        const int place = std::uniform_int_distribution<int>(0, 9)(random);
        if (place < 7) {
            columns[place].push_back(id);
        } else {
            layout.stock.push_back(id);
        }
    }
    for (int column = 0; column < 7; ++column) {
        if (columns[column].empty()) continue;
        layout.up[column] = {columns[column].back()};
        layout.down[column].assign(columns[column].begin(), columns[column].end() - 1);
    }
    TableModel model = positionOf(layout);
    for (int draws = std::uniform_int_distribution<int>(0, 3)(random); draws > 0; --draws)
        model.draw(drawCount);
    return model;
}

TEST(Solver, RandomEndingsAnswerAsTheWholeSearchDoes) {
    std::mt19937 random(20261225);
    for (int drawCount : {1, 3}) {
        int answers[2] = {};
        for (int i = 0; i < 200; ++i) {
            const TableModel model = randomEnding(random, drawCount);
            const std::optional<bool> whole =
                solver_test::isWinnable(model, drawCount, false, kWholeSearchPositions);
            if (!whole) continue;
            SCOPED_TRACE(::testing::Message() << "draw " << drawCount << ", position " << i);
            const solver::Result result = solved(model, drawCount, false);
            ASSERT_EQ(result.outcome, *whole ? Outcome::Winnable : Outcome::Unwinnable);
            if (*whole) {
                ASSERT_TRUE(playsToAWin(model, result.line, drawCount));
            }
            ++answers[*whole];
        }
        // Both answers came up, so both were checked.
        EXPECT_GE(answers[0], 3) << "draw " << drawCount;
        EXPECT_GE(answers[1], 50) << "draw " << drawCount;
    }
}

// Whole deals of the game's shuffle: every winning line the solver gives plays to a win on the model.
TEST(Solver, WinningLinesOfDealsPlayOnTheModel) {
    for (int drawCount : {1, 3}) {
        int winnable = 0;
        for (long second = 1700000000; second < 1700000120; ++second) {
            const TableModel deal = dealAt(second);
            const solver::Result result =
                solver::solve(deal, drawCount, solver::Limits{.time = std::chrono::milliseconds(200)});
            if (result.outcome != Outcome::Winnable) continue;
            ++winnable;
            EXPECT_TRUE(playsToAWin(deal, result.line, drawCount))
                << "draw " << drawCount << ", deal " << second;
        }
        EXPECT_GT(winnable, 80) << "draw " << drawCount;
    }
}

// A deal drawing three that no small budget decides: it is lost, but only
// most of a million positions show it.
constexpr long kHardDeal = 1700000003;

TEST(Solver, ABudgetOrACancelEndsTheSearchUndecided) {
    const TableModel deal = dealAt(kHardDeal);
    const solver::Result counted = solver::solve(deal, 3, {.states = 2000});
    EXPECT_EQ(counted.outcome, Outcome::Undecided);
    EXPECT_EQ(counted.states, 2000);
    EXPECT_TRUE(counted.line.empty());

    // The smallest table fills long before the search ends.
    EXPECT_EQ(solver::solve(deal, 3, {.tableBytes = 1}).outcome, Outcome::Undecided);

    std::atomic<bool> cancel = true;
    const solver::Result cancelled = solver::solve(deal, 3, {}, &cancel);
    EXPECT_EQ(cancelled.outcome, Outcome::Undecided);
    EXPECT_EQ(cancelled.states, 0);

    // A position the model does not hold as a game in progress is not searched.
    TableModel broken = deal;
    broken.piles[kStockSlot].pop_back();
    EXPECT_EQ(solver::solve(broken, 3, {}).outcome, Outcome::Undecided);
}

TEST(Solver, ASearchInSlicesFindsWhatOneRunFinds) {
    const TableModel deal = dealAt(1700000001);  // some thousands of positions
    const solver::Result whole = solved(deal, 3);
    ASSERT_EQ(whole.outcome, Outcome::Winnable);
    solver::Search search(deal, {.drawCount = 3});
    int slices = 0;
    while (search.advance(100) == solver::Search::Progress::Searching) ++slices;
    EXPECT_GT(slices, 0);
    EXPECT_EQ(search.line(), whole.line);
}

}  // namespace
