// The undo step log: steps appended, read back from the top, removed, and
// overwritten after an undo; all of it in the store.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "DataFixture.h"

namespace data_test {
namespace {

using StepLogTest = DataTest;

// Appends a step for `card` as the table does, before the card moves.
void addStep(const TestCard& card, int score, bool isShow, int deleteValue) {
    DataManager::getInstance()->addCurSteps(card.getID(), card.getRowPosition(), score, isShow, deleteValue);
}

void expectStep(const tRetreatData& step, int id, int pos, bool isShow, int deleteValue, int score) {
    EXPECT_EQ(step.pokerId, id);
    EXPECT_EQ(step.pokerPos, pos);
    EXPECT_EQ(step.pokerIsShow, isShow);
    EXPECT_EQ(step.pokerDelete, deleteValue);
    EXPECT_EQ(step.pokerScore, score);
}

TEST_F(StepLogTest, StepsComeBackLastFirstUntilTheLogIsEmpty) {
    TestCard fromColumn(7, 9, true), fromStock(40, 0, false), stockSlot(-1, 0, false);
    addStep(fromColumn, 15, true, 3);  // a move that turned up a card
    addStep(fromStock, 20, false, 1);  // one card turned from the stock
    addStep(stockSlot, 25, true, -1);  // the waste turned back
    EXPECT_EQ(data()->getCurStepsIdx(), 3);

    tRetreatData step;
    ASSERT_TRUE(data()->getRetreatData(step));
    expectStep(step, -1, 0, true, -1, 25);
    ASSERT_TRUE(data()->getRetreatData(step));  // reading does not remove
    expectStep(step, -1, 0, true, -1, 25);

    data()->reduceCurSteps();
    ASSERT_TRUE(data()->getRetreatData(step));
    expectStep(step, 40, 0, false, 1, 20);

    data()->reduceCurSteps();
    ASSERT_TRUE(data()->getRetreatData(step));
    expectStep(step, 7, 9, true, 3, 15);

    data()->reduceCurSteps();
    tRetreatData untouched;
    untouched.pokerId = 99;
    EXPECT_FALSE(data()->getRetreatData(untouched));
    EXPECT_EQ(untouched.pokerId, 99);

    data()->reduceCurSteps();  // reducing an empty log keeps it at 0
    EXPECT_EQ(store().getIntegerForKey("move_steps_id", -1), 0);
}

TEST_F(StepLogTest, StepsAreStoredUnderNumberedKeysAndSurviveARestart) {
    TestCard card(12, 11, true);
    addStep(card, 130, false, 5);
    reopenStore();
    EXPECT_EQ(store().getIntegerForKey("move_steps_id", 0), 1);
    EXPECT_EQ(store().getIntegerForKey("poker_id_1", 0), 12);
    EXPECT_EQ(store().getIntegerForKey("poker_pos_1", 0), 11);
    EXPECT_FALSE(store().getBoolForKey("poker_isshow_1", true));
    EXPECT_EQ(store().getIntegerForKey("poker_delete_1", 0), 5);
    EXPECT_EQ(store().getIntegerForKey("poker_score_1", 0), 130);
}

TEST_F(StepLogTest, ANewActionAfterAnUndoTakesTheUndoneStepsNumber) {
    TestCard a(1, 6, true), b(2, 7, true), c(3, 8, true), d(4, 1, true);
    addStep(a, 1, false, 0);
    addStep(b, 2, false, 0);
    addStep(c, 3, true, 2);
    data()->reduceCurSteps();
    addStep(d, 4, false, 6);

    EXPECT_EQ(data()->getCurStepsIdx(), 3);
    tRetreatData step;
    ASSERT_TRUE(data()->getRetreatData(step));
    expectStep(step, 4, 1, false, 6, 4);
}

TEST_F(StepLogTest, AStepWithMissingKeysReadsAsDefaults) {
    data()->setCurStepsIdx(4);  // e.g. keys lost with an older store
    tRetreatData step;
    step.pokerId = 50;
    step.pokerScore = 50;
    ASSERT_TRUE(data()->getRetreatData(step));
    expectStep(step, 0, -1, false, -1, 0);
}

// A child appends a step over an undone one and takes it back, again and
// again, noting each round's number first; it is killed at a random instant.
// The index may only ever name the step of the round that wrote it.
TEST_F(StepLogTest, AKillWhileAStepIsWrittenNeverLeavesTheIndexOnAStaleStep) {
    std::mt19937 random(14);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        store().deleteKey("test_round");
        data()->setCurStepsIdx(0);
        const pid_t child = forkOnTheStore([] {
            for (int round = 1;; ++round) {
                store().setIntegerForKey("test_round", round);
                data()->addCurSteps(round % 52, 6, round, true, 0);
                data()->reduceCurSteps();
            }
        });
        ASSERT_GE(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(store().open(storePath()));
        const int round = store().getIntegerForKey("test_round", 0);
        tRetreatData step;
        if (data()->getRetreatData(step)) {
            EXPECT_EQ(step.pokerScore, round) << "the index names the step of round " << step.pokerScore;
            EXPECT_EQ(step.pokerId, round % 52);
        }
    }
}

TEST_F(StepLogTest, NegativeStepIndexIsStoredAsZero) {
    data()->setCurStepsIdx(5);
    data()->setCurStepsIdx(-3);
    EXPECT_EQ(store().getIntegerForKey("move_steps_id", -1), 0);
}

}  // namespace
}  // namespace data_test
