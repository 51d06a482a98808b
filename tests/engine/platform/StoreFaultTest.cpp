// The store under faults keeps what was saved: a file of another schema, a
// link, a read-only folder, a full disk (at the open and while playing), the
// folder deleted or the file replaced while open. The disk faults need a
// small tmpfs, so those tests run where the process may mount (as root in CI).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using Problem = KeyValueStore::Problem;

namespace {

KeyValueStore& store() { return KeyValueStore::getInstance(); }

// Reads the whole file in binary, so two results compare byte for byte. A file that cannot be
// opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs SQL on a file the way another program would.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper alone; the calling test runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
    // SQLite allocates the message, so SQLite must free it; after a success it is still null,
    // which sqlite3_free accepts.
    sqlite3_free(message);
    sqlite3_close(db);
}

// A store of ours with one value in it, closed.
void writeStore(const std::string& path, int best) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("best", best);
    // Closing here means a later open has to take the value from the file.
    store().close();
}

struct ForeignSchema {
    const char* name;
    const char* sql;
};

// The first four schemas offer a readable kv with best = 5, each with something that gets in the
// way of an ordinary keyed write; the last has no kv at all. The names become test name suffixes,
// so they may hold only letters, digits and underscores.
const ForeignSchema kForeignSchemas[] = {
    {"kv_without_a_unique_key",
     "CREATE TABLE kv(key TEXT, value INTEGER); INSERT INTO kv VALUES('best', 5);"},
    {"kv_is_a_view",
     "CREATE TABLE t(key TEXT, value INTEGER); INSERT INTO t VALUES('best', 5);"
     "CREATE VIEW kv AS SELECT key, value FROM t;"},
    {"extra_not_null_column",
     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, extra INTEGER NOT NULL);"
     "INSERT INTO kv VALUES('best', 5, 1);"},
    {"trigger_refusing_updates",
     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
     "INSERT INTO kv VALUES('best', 5);"
     "CREATE TRIGGER frozen BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'frozen'); END;"},
    {"another_programs_table", "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');"},
};

class StoreOfAnotherSchema : public ::testing::TestWithParam<ForeignSchema> {};

TEST_P(StoreOfAnotherSchema, IsReadAsItIsKeepsNothingAndSaysSoOnce) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    runSql(path, GetParam().sql);
    // Taken before the store opens the file, so that a write made by the open itself would show as
    // well.
    const std::string before = bytesOf(path);
    LogCapture log;
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().problem(), Problem::NotOurs);
    const bool readable = std::string(GetParam().name) != "another_programs_table";
    EXPECT_EQ(store().getIntegerForKey("best", -1), readable ? 5 : -1) << "what can be read is read";
    {
        // The inner scope ends the batch before the single write below, so grouped and lone writes
        // are both tried. Together with the flush and the close they may add no second log line.
        KeyValueStore::Batch batch;
        for (int i = 0; i < 200; ++i) store().setIntegerForKey("key_" + std::to_string(i), i);
    }
    store().setIntegerForKey("best", 9);
    store().flushPendingWrites();
    EXPECT_EQ(store().getIntegerForKey("best"), 9) << "the game goes on in memory";
    store().close();
    EXPECT_EQ(log.count(), 1u) << log.lines().front();
    EXPECT_EQ(log.countContaining("nothing will be kept"), 1u);
    EXPECT_EQ(bytesOf(path), before) << "the file is left untouched";
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

// The outer param is GoogleTest's info object; its own param member is the ForeignSchema.
INSTANTIATE_TEST_SUITE_P(Cases, StoreOfAnotherSchema, ::testing::ValuesIn(kForeignSchemas),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(StoreLink, AStoreThatIsASymbolicLinkIsRefusedWithOneLine) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("elsewhere"));
    // The first target is an existing store, the second a file that is not there. The order
    // matters: the first round creates the store.sqlite whose bytes the second round compares too.
    for (const std::string& target : {dir.file("elsewhere/store.sqlite"), dir.file("elsewhere/missing")}) {
        SCOPED_TRACE(target);
        // For the missing target the store is written to other.sqlite instead, since writing to
        // the target itself would create it.
        writeStore(target == dir.file("elsewhere/missing") ? dir.file("elsewhere/other.sqlite") : target, 4);
        const std::string before = bytesOf(dir.file("elsewhere/store.sqlite"));
        // Removes the link left by the previous round, not what it points to. In the first round
        // there is nothing to remove, and remove just returns false.
        std::filesystem::remove(dir.file("store.sqlite"));
        std::filesystem::create_symlink(target, dir.file("store.sqlite"));
        LogCapture log;
        store().open(dir.file("store.sqlite"));
        store().setIntegerForKey("best", 8);
        EXPECT_EQ(store().getIntegerForKey("best"), 8);
        EXPECT_EQ(store().problem(), Problem::NotOurs);
        store().close();
        EXPECT_EQ(log.count(), 1u);
        // Asks about the target by its own path, so a file created by following the link would be
        // found.
        EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere/missing")))
            << "nothing is made through the link";
        EXPECT_EQ(bytesOf(dir.file("elsewhere/store.sqlite")), before) << "nothing is written through it";
    }
}

TEST(StoreLost, AFolderDeletedWhileOpenIsMadeAgainWithEverythingTheStoreHeld) {
    TempDir dir;
    const std::string folder = dir.file("data");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/store.sqlite";
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("saved", 1);
    // On POSIX, deleting an open file takes away its name but not the open handle, so writes could
    // go on succeeding into a file nobody can find. That is why the test later looks for the path
    // itself.
    std::filesystem::remove_all(folder);
    LogCapture log;
    {
        // The loss has to be noticed by the time this batch's scope ends, because the log and
        // problem() are checked right after it.
        KeyValueStore::Batch batch;
        store().setIntegerForKey("later", 2);
    }
    EXPECT_EQ(log.countContaining("is gone"), 1u);
    EXPECT_EQ(store().problem(), Problem::None);
    store().close();
    ASSERT_TRUE(std::filesystem::exists(path));
    // Opening again shows that both values are in the new file. "saved" went into the deleted one,
    // so it can only have come from what the store still held.
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("saved"), 1);
    EXPECT_EQ(store().getIntegerForKey("later"), 2);
    store().close();
}

TEST(StoreLost, AStoreReplacedByAFolderKeepsTheGameInMemoryAndSaysSo) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("saved", 1);
    // The empty suffix is the database itself; the other two are SQLite's write-ahead side files.
    // A name that does not exist is no error here. The database's name must be free before a
    // folder can take it.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    std::filesystem::create_directory(path);
    store().setIntegerForKey("later", 2);
    EXPECT_EQ(store().problem(), Problem::FolderLost);
    EXPECT_EQ(store().getIntegerForKey("saved"), 1);
    EXPECT_EQ(store().getIntegerForKey("later"), 2);
    store().close();
    // The folder now at the path is not the store's to delete or replace.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A small tmpfs of our own, unmounted when done.
class SmallDisk {
  public:
    // A constructor cannot skip a test, so the outcome is kept: tests ask mounted() first and pass
    // why() to GTEST_SKIP. Without a temporary folder no mount is tried.
    SmallDisk() {
        if (_dir.path().empty()) return;
        if (::mount("tmpfs", _dir.path().c_str(), "tmpfs", 0, "size=512k") == 0)
            _mounted = true;
        else
            _why = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
    }
    ~SmallDisk() {
        // The destructor body runs before _dir is destroyed, so the disk is detached before
        // TempDir removes the folder. MNT_DETACH lets this work even while a file on the disk is
        // still open.
        if (_mounted) ::umount2(_dir.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return _mounted; }
    const std::string& why() const { return _why; }
    std::string file(const std::string& name) const { return _dir.file(name); }
    bool remount(unsigned long flags) {
        // MS_REMOUNT changes the existing disk and keeps its files; a plain second mount would
        // cover them with an empty one. The flags replace the earlier ones, so 0 makes a read-only
        // disk writable again.
        return ::mount("tmpfs", _dir.path().c_str(), "tmpfs", MS_REMOUNT | flags, "size=512k") == 0;
    }
    // Writes a file until the disk has no room left.
    void fill() {
        std::ofstream filler(file("filler"), std::ios::binary);
        const std::string block(4096, 'x');
        // Flushing after each block makes a refused write show at once instead of staying in the
        // stream's buffer. The size ends the loop: at most 128 blocks of 4096 bytes fit in 512k.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    void makeRoom() { std::filesystem::remove(file("filler")); }

  private:
    TempDir _dir;
    bool _mounted = false;
    std::string _why;
};

TEST(StoreDisk, AReadOnlyFolderShowsTheSavedStoreAndKeepsNothing) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk.file("store.sqlite");
    // The store has to be written while the disk still takes writes, before the remount.
    writeStore(path, 5);
    ASSERT_TRUE(disk.remount(MS_RDONLY));
    LogCapture log;
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("best"), 5) << "the saved store is shown";
    EXPECT_EQ(store().problem(), Problem::ReadOnly);
    store().setIntegerForKey("best", 6);
    EXPECT_EQ(store().getIntegerForKey("best"), 6);
    store().close();
    EXPECT_EQ(log.count(), 1u) << log.lines().front();
    EXPECT_EQ(log.countContaining("nothing will be kept"), 1u);
    ASSERT_TRUE(disk.remount(0));
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

// The disk full at the open, or filling while the game plays on.
class StoreFullDisk : public ::testing::TestWithParam<bool> {};

TEST_P(StoreFullDisk, LeavesTheStoreWhereItIsAndWritesWaitUntilThereIsRoom) {
    const bool fullAtOpen = GetParam();
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk.file("store.sqlite");
    writeStore(path, 5);
    if (fullAtOpen) disk.fill();
    LogCapture log;
    store().open(path);
    EXPECT_EQ(store().getIntegerForKey("best"), 5) << "a full disk is no damage";
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    if (!fullAtOpen) disk.fill();
    // Playing on: writes and whole batches the disk refuses are kept, and read back.
    for (int round = 0; round < 20; ++round) {
        // The batch ends with each round, giving 20 batches of 101 writes. "moves" is overwritten
        // in each of them, so its final value is 20.
        KeyValueStore::Batch batch;
        for (int i = 0; i < 100; ++i)
            store().setIntegerForKey("key_" + std::to_string(round) + "_" + std::to_string(i),
                                     round * 100 + i);
        store().setIntegerForKey("moves", round + 1);
    }
    EXPECT_EQ(store().getIntegerForKey("moves"), 20) << "every counted move is still counted";
    EXPECT_EQ(store().problem(), Problem::DiskFull);
    EXPECT_EQ(log.countContaining("rollback"), 0u);

    disk.makeRoom();
    // The loop ends as soon as a flush reports success. The deadline keeps a store that never
    // recovers from hanging the run; the problem() check below then fails.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!store().flushPendingWrites() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(store().problem(), Problem::None);
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("best"), 5) << "nothing committed before is lost";
    EXPECT_EQ(store().getIntegerForKey("moves"), 20);
    // The last key of the last batch: 19 * 100 + 99 = 1999.
    EXPECT_EQ(store().getIntegerForKey("key_19_99"), 1999);
    store().close();
}

// Bool() runs the test with false, where the disk fills after the open, and with true, where it is
// full before it.
INSTANTIATE_TEST_SUITE_P(AtTheOpenOrWhilePlaying, StoreFullDisk, ::testing::Bool());

}  // namespace
