#include "engine/storage/KeyValueStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/io/FileUtils.h"

using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_TRUE(store().open(storePath()));
    }
    void TearDown() override { store().close(); }

    static KeyValueStore& store() { return KeyValueStore::getInstance(); }
    std::string storePath() const { return dir.file("store.sqlite"); }

    // Runs `work` in a child process that writes one byte to the pipe when it
    // has reached the point to test and then waits; the child is killed with
    // SIGKILL right after, as the system kills an app, and the store reopened.
    void runInChildThenKill(const std::function<void(int signalFd)>& work) {
        store().close();  // the child must not share our connection
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            store().open(storePath());
            work(fds[1]);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        char byte = 0;
        ASSERT_EQ(::read(fds[0], &byte, 1), 1) << "the child died before signalling";
        ::close(fds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_TRUE(store().open(storePath()));
    }

    static void signalParent(int fd) {
        char byte = 1;
        (void)!::write(fd, &byte, 1);
    }

    TempDir dir;
    LogCapture log;
};

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefault) {
    EXPECT_EQ(store().getIntegerForKey("absent"), 0);
    EXPECT_EQ(store().getIntegerForKey("absent", -7), -7);
    EXPECT_FALSE(store().getBoolForKey("absent"));
    EXPECT_TRUE(store().getBoolForKey("absent", true));
    EXPECT_FALSE(store().hasKey("absent"));

    store().setIntegerForKey("score", 0);  // a stored 0 is not "missing"
    EXPECT_TRUE(store().hasKey("score"));
    EXPECT_EQ(store().getIntegerForKey("score", 99), 0);

    store().setIntegerForKey("score", -2147483647 - 1);
    EXPECT_EQ(store().getIntegerForKey("score", 99), -2147483647 - 1);
    store().deleteKey("score");
    EXPECT_FALSE(store().hasKey("score"));
    EXPECT_EQ(store().getIntegerForKey("score", 99), 99);
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(KeyValueStoreTest, FileHasTheTableOutsideToolsRead) {
    store().setBoolForKey("sound", true);
    store().setBoolForKey("left", false);
    store().setIntegerForKey("best", 1234);
    store().setIntegerForKey("best", 4321);  // an update, not a second row

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto text = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return result;
    };
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'kv'"),
              "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(text("SELECT group_concat(key || '=' || value || ':' || typeof(value), ',') FROM "
                   "(SELECT * FROM kv ORDER BY key)"),
              "best=4321:integer,left=0:integer,sound=1:integer");
    sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, ValueSetSurvivesSigkillRightAfterTheSetReturns) {
    runInChildThenKill([](int fd) {
        KeyValueStore::getInstance().setIntegerForKey("moves", 42);
        KeyValueStore::getInstance().setBoolForKey("valid", true);
        signalParent(fd);
    });
    EXPECT_EQ(store().getIntegerForKey("moves"), 42);
    EXPECT_TRUE(store().getBoolForKey("valid"));
}

// A batch is the game's saved-game snapshot: after a kill either every key
// of it is there or none is.
TEST_F(KeyValueStoreTest, BatchIsAllOrNothingAcrossSigkill) {
    struct Case {
        const char* name;
        bool killedInsideOuterBatch;
    };
    for (const Case& c : {Case{"killed inside the batch", true}, Case{"killed after the batch", false}}) {
        SCOPED_TRACE(c.name);
        store().deleteKey("before");
        for (int i = 0; i < 120; ++i) store().deleteKey("card" + std::to_string(i));
        bool inside = c.killedInsideOuterBatch;
        runInChildThenKill([inside](int fd) {
            KeyValueStore& s = KeyValueStore::getInstance();
            s.setIntegerForKey("before", 1);
            {
                KeyValueStore::Batch outer;
                {
                    KeyValueStore::Batch inner;  // ending a nested batch commits nothing yet
                    for (int i = 0; i < 60; ++i) s.setIntegerForKey("card" + std::to_string(i), i);
                }
                for (int i = 60; i < 120; ++i) s.setIntegerForKey("card" + std::to_string(i), i);
                if (inside) signalParent(fd);
                if (inside)
                    for (;;) ::pause();
            }
            signalParent(fd);
        });
        EXPECT_EQ(store().getIntegerForKey("before"), 1);
        int present = 0;
        for (int i = 0; i < 120; ++i) present += store().hasKey("card" + std::to_string(i));
        EXPECT_EQ(present, inside ? 0 : 120);
        EXPECT_EQ(store().getIntegerForKey("card119", -1), inside ? -1 : 119);
    }
}

// Another program holds the file's write lock: the game's writes may not wait
// for it frame after frame. They are kept in memory, reads see them, and the
// first frame after the lock goes away commits them.
TEST_F(KeyValueStoreTest, WritesWhileAnotherProgramHoldsTheLockWaitInMemory) {
    store().setIntegerForKey("moves", 1);
    store().setIntegerForKey("gone", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    log.clear();

    store().setIntegerForKey("moves", 7);
    {
        KeyValueStore::Batch batch;
        store().setIntegerForKey("card0", 10);
        store().setBoolForKey("valid", true);
    }
    store().deleteKey("gone");
    store().setIntegerForKey("moves", 8);
    EXPECT_EQ(store().getIntegerForKey("moves"), 8);
    EXPECT_EQ(store().getIntegerForKey("card0"), 10);
    EXPECT_TRUE(store().getBoolForKey("valid"));
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_FALSE(store().flushPendingWrites());
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(log.countContaining("locked"), 1u);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    engine::Engine::getInstance().stepFrame(1.0f / 60);
    EXPECT_TRUE(store().flushPendingWrites());

    store().close();
    ASSERT_TRUE(store().open(storePath()));
    EXPECT_EQ(store().getIntegerForKey("moves"), 8);
    EXPECT_EQ(store().getIntegerForKey("card0"), 10);
    EXPECT_TRUE(store().getBoolForKey("valid"));
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideForAnEmptyStore) {
    store().setIntegerForKey("best", 500);
    store().close();
    std::string garbage;
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << garbage;
        // Its log (maybe holding the latest writes) and index go with it, though
        // SQLite deletes both when it gives up on the file.
        std::ofstream(storePath() + "-wal", std::ios::binary | std::ios::trunc) << "wal of round " << round;
        std::ofstream(storePath() + "-shm", std::ios::binary | std::ios::trunc) << "shm of round " << round;
        log.clear();

        ASSERT_TRUE(store().open(storePath()));
        EXPECT_EQ(log.count(), 1u);
        EXPECT_EQ(log.countContaining("moved aside"), 1u);
        std::string aside = storePath() + ".corrupt-" + std::to_string(round);
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(std::filesystem::file_size(aside), garbage.size());
        EXPECT_EQ(engine::FileUtils::getContents(aside + "-wal"), "wal of round " + std::to_string(round));
        EXPECT_TRUE(std::filesystem::exists(aside + "-shm"));  // an index SQLite rebuilds: only kept
        EXPECT_FALSE(std::filesystem::exists(storePath() + "-wal.held"));

        EXPECT_FALSE(store().hasKey("best"));
        store().setIntegerForKey("best", 7);
        EXPECT_EQ(store().getIntegerForKey("best"), 7);
        store().close();
    }
}

// A torn write leaves a valid header over broken pages: the probe on open
// must catch that too, not only a file that is not a database at all.
TEST_F(KeyValueStoreTest, DamagedPagesBehindAValidHeaderAreMovedAsideToo) {
    {
        KeyValueStore::Batch batch;
        for (int i = 0; i < 2000; ++i) store().setIntegerForKey("key_" + std::to_string(i), i);
    }
    store().close();  // checkpoints the log into the file
    ASSERT_GT(std::filesystem::file_size(storePath()), 3u * 4096);
    {
        std::fstream file(storePath(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(4096 + 100);  // inside the second page, past the header
        for (int i = 0; i < 4096; ++i) file.put(static_cast<char>(i * 37));
    }
    log.clear();
    ASSERT_TRUE(store().open(storePath()));
    EXPECT_EQ(log.countContaining("moved aside"), 1u);
    EXPECT_TRUE(std::filesystem::exists(storePath() + ".corrupt-1"));
    EXPECT_FALSE(store().hasKey("key_5"));
}

TEST_F(KeyValueStoreTest, EmptyFileIsAnEmptyStoreNotDamage) {
    store().close();
    std::ofstream(storePath(), std::ios::trunc).close();
    log.clear();
    ASSERT_TRUE(store().open(storePath()));
    store().setIntegerForKey("k", 1);
    EXPECT_EQ(store().getIntegerForKey("k"), 1);
    EXPECT_EQ(log.count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".corrupt-1"));
}

TEST_F(KeyValueStoreTest, UnwritableLocationIsLoggedNeverFatal) {
    store().close();
    log.clear();
    EXPECT_FALSE(store().open(dir.file("no/such/folder/store.sqlite")));
    store().setIntegerForKey("best", 3);
    EXPECT_EQ(store().getIntegerForKey("best", 11), 11);
    EXPECT_FALSE(store().hasKey("best"));
    EXPECT_GE(log.countContaining("STORE:"), 2u);  // the open and the write
}

// The first get opens "store.sqlite" in the writable folder by itself. Checked
// in a fresh process (the store is a singleton this process already opened).
int firstUseInFreshProcess() {
    TempDir writable;
    engine::FileUtils::setWritablePath(writable.file("deep/data"));
    KeyValueStore& store = KeyValueStore::getInstance();
    store.setIntegerForKey("k", 5);
    bool ok = store.path() == writable.file("deep/data/store.sqlite") &&
              std::filesystem::exists(store.path()) && store.getIntegerForKey("k") == 5;
    store.close();
    return ok ? 0 : 1;
}

TEST(KeyValueStoreFirstUse, OpensStoreInTheWritableFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(firstUseInFreshProcess()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
