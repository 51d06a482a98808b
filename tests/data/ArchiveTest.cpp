// The saved-game archive keys, and the snapshot written as one store
// transaction so that a process killed half-way keeps the previous snapshot.
#include <sys/wait.h>
#include <unistd.h>

#include "DataFixture.h"

namespace data_test {
namespace {

using ArchiveTest = DataTest;

TEST_F(ArchiveTest, AFirstLaunchHasNoSnapshotAndNoDeckOrder) {
    EXPECT_FALSE(data()->isArchiveSucess());
    EXPECT_EQ(data()->getArchieveOrder(0), -1);
    EXPECT_EQ(data()->getMaxVectorNumber(0), 0);
    tArchieveData card;
    card.pokerId = 5;
    card.isShow = true;
    data()->getArchieveData(6, 0, card);  // a missing card: id -1, face down
    EXPECT_EQ(card.pokerId, -1);
    EXPECT_FALSE(card.isShow);
}

TEST_F(ArchiveTest, CardsCountsOrderAndFlagRoundTripThroughTheirKeys) {
    data()->setArchieveData(2, 0, 26, true);  // the ace of spades
    data()->setArchieveData(8, 3, 44, false);
    data()->setMaxVectorNumber(2, 1);
    data()->setMaxVectorNumber(8, 4);
    data()->setArchieveOrder(0, 17);
    data()->setArchieveOrder(51, 3);
    data()->setArchieveSucessBool(true);
    reopenStore();

    // The key names are the saved game's format: other versions read them too.
    EXPECT_EQ(store().getIntegerForKey("number_key_2_0", -1), 26);
    EXPECT_TRUE(store().getBoolForKey("show_key_2_0", false));
    EXPECT_EQ(store().getIntegerForKey("number_key_8_3", -1), 44);
    EXPECT_FALSE(store().getBoolForKey("show_key_8_3", true));
    EXPECT_EQ(store().getIntegerForKey("vec_max_8", 0), 4);
    EXPECT_EQ(store().getIntegerForKey("number_key_51", -1), 3);
    EXPECT_TRUE(store().getBoolForKey("is_archieve_sucess", false));

    tArchieveData card;
    data()->getArchieveData(2, 0, card);
    EXPECT_EQ(card.pokerId, 26);
    EXPECT_TRUE(card.isShow);
    EXPECT_EQ(data()->getMaxVectorNumber(2), 1);
    EXPECT_EQ(data()->getArchieveOrder(0), 17);

    data()->setArchieveSucessBool(false);
    EXPECT_FALSE(data()->isArchiveSucess());
}

// Writes a snapshot of `cards` cards into slot 6, as the table's archive callback does.
void writeSnapshot(int firstId, int cards) {
    for (int i = 0; i < cards; ++i) {
        DataManager::getInstance()->setArchieveData(6, i, firstId + i, i % 2 == 0);
    }
    DataManager::getInstance()->setMaxVectorNumber(6, cards);
    DataManager::getInstance()->setArchieveSucessBool(true);
}

TEST_F(ArchiveTest, SubmitRunsTheArchiveCallback) {
    data()->addArchieveCallback([] { writeSnapshot(10, 3); });
    data()->submitArchieveData();
    EXPECT_TRUE(data()->isArchiveSucess());
    EXPECT_EQ(data()->getMaxVectorNumber(6), 3);
}

TEST_F(ArchiveTest, AProcessKilledDuringASnapshotKeepsThePreviousOne) {
    data()->addArchieveCallback([] { writeSnapshot(10, 3); });
    data()->submitArchieveData();

    // The child writes a second, bigger snapshot and dies before the callback returns.
    const pid_t child = forkOnTheStore([] {
        data()->addArchieveCallback([] {
            writeSnapshot(30, 7);
            _exit(0);
        });
        data()->submitArchieveData();
        _exit(4);  // not reached: the callback ends the process
    });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(store().open(storePath()));
    EXPECT_EQ(data()->getMaxVectorNumber(6), 3);
    tArchieveData card;
    data()->getArchieveData(6, 0, card);
    EXPECT_EQ(card.pokerId, 10);
    data()->getArchieveData(6, 5, card);
    EXPECT_EQ(card.pokerId, -1);  // nothing of the lost snapshot arrived
}

}  // namespace
}  // namespace data_test
