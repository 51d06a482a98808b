#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

const char* const kStoreFileName = "store.sqlite";
// The one table of a store of ours, as SQLite keeps its statement; a store
// holds it, its key's index and nothing else (no trigger, no view), so that a
// write does what it says.
const char* const kOurTable = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
const char* const kOurIndex = "sqlite_autoindex_kv_1";
const char* const kSchemaRows = "SELECT type, name, coalesce(sql, '') FROM sqlite_schema";
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
const char* const kSelectValue = "SELECT value FROM kv WHERE key = ?1";
const char* const kSelectAll = "SELECT key, value FROM kv";
const char* const kUpsertValue =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const kDeleteValue = "DELETE FROM kv WHERE key = ?1";

// SQLite's default size of the write-ahead log before a checkpoint, in pages.
constexpr int kCheckpointPages = 1000;
// What the cache of the file's values may hold: the keys of a table and its
// counters many times over, not the whole undo log of a game of thousands of
// moves (which the file keeps). Past it, the cache starts again empty.
constexpr size_t kKnownLimit = 4096;

// Opening happens once, before the first frame, and may wait for the lock as long as a start-up can.
constexpr int kOpenLockWaitMs = 2000;
// How often a store that cannot take writes for now (a full disk, a lost
// folder) is tried again; the writes wait in memory meanwhile.
constexpr auto kRetryInterval = std::chrono::seconds(1);

using Clock = std::chrono::steady_clock;
using Value = std::optional<sqlite3_int64>;  // nullopt: no row (a delete)

bool isLockCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only a file SQLite reports as damaged is moved aside: a full disk, an I/O
// error, a lock or a permission problem says nothing about the file.
bool isDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file cannot take writes for now; they wait in memory.
bool isNoRoomCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_IOERR;
}

// Less than this much room left in the store's folder counts as a full disk:
// SQLite then fails with an I/O error as often as with SQLITE_FULL.
constexpr unsigned long long kNoRoomBytes = 64 * 1024;

bool folderIsFull(const std::string& path) {
    struct statvfs disk {};
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0) return false;
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kNoRoomBytes;
}

KeyValueStore::Problem problemOf(int code, const std::string& path) {
    const int primary = code & 0xff;
    const bool full = primary == SQLITE_FULL || (primary == SQLITE_IOERR && folderIsFull(path));
    return full ? KeyValueStore::Problem::DiskFull : KeyValueStore::Problem::ReadOnly;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool isSymbolicLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The regular file a path names now ({0, 0} when none): a store whose folder
// was deleted, or whose file was replaced, no longer has the identity it was opened with.
std::pair<dev_t, ino_t> fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {0, 0};
    return {info.st_dev, info.st_ino};
}

// A path as an SQLite URI ("file:" and the path with '%', '?' and '#' escaped).
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// Why an open failed decides what happens next: a damaged file is moved
// aside and replaced; a file of another schema is read as it is; anything
// else (a missing folder, a lock, a full disk, no permission) leaves the file alone.
enum class OpenOutcome { Ready, Damaged, NotOurs, Failed };

}  // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    std::string path;
    bool triedDefault = false;
    int batchDepth = 0;
    bool transactionOpen = false;
    // Writes the file could not take (nullopt: a delete): for its lock, for
    // want of room, or because it is read only. While any wait, every new write
    // joins them and all are committed in one transaction, so the file only
    // ever holds the game's writes up to some point, as a kill leaves it.
    // batchDeferred: the running batch could not be written.
    std::map<std::string, Value> pending;
    bool batchDeferred = false;
    bool lockLogged = false;
    int lockWaitMs = KeyValueStore::kFrameLockWaitMs;
    // What the file holds for each key read or written since the open (nullopt:
    // no row). Every read through SQLite in WAL mode takes and drops file locks,
    // a few microseconds a get; the game reads the same keys every frame, and
    // nothing else writes the file while it runs (one copy per data folder).
    std::unordered_map<std::string, Value> known;
    // The writes of the open transaction, kept again should its commit find no room.
    std::map<std::string, Value> transactionWrites;
    // False while the file is only read: every write stays in memory.
    bool writable = true;
    Problem problem = Problem::None;
    Clock::time_point nextRetry{};
    std::pair<dev_t, ino_t> identity{0, 0};
    int lastFailure = SQLITE_OK;  // the code the last failed open step failed with
    // The log's size after the last commit, and whether any commit came since checkpointIfDue last looked.
    int walPages = 0;
    bool committedSinceCheck = false;

    static int onWalCommit(void* self, sqlite3*, const char*, int pages) {
        auto* impl = static_cast<Impl*>(self);
        impl->walPages = pages;
        impl->committedSinceCheck = true;
        return SQLITE_OK;
    }

    void checkpointIfDue() {
        if (!db || !writable || transactionOpen || batchDepth > 0) return;
        if (std::exchange(committedSinceCheck, false) || walPages < kCheckpointPages) return;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        walPages = 0;
    }

    void remember(const std::string& key, Value value) {
        if (known.size() >= kKnownLimit && !known.count(key)) known.clear();
        known[key] = value;
    }

    // At the process's exit what is still kept is lost, as in a kill (the engine's end flushed it).
    ~Impl() {
        pending.clear();
        closeDatabase();
    }

    bool usable() const { return db || !writable; }

    bool ensureOpen(KeyValueStore& store) {
        if (usable()) return true;
        if (triedDefault) return false;
        triedDefault = true;
        return store.open(FileUtils::getWritablePath() + kStoreFileName);
    }

    void finalizeStatements() {
        for (sqlite3_stmt** statement : {&select, &upsert, &erase}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
    }

    // The connection alone; what waits in memory stays.
    void closeConnection() {
        finalizeStatements();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        known.clear();
    }

    void closeDatabase() {
        if (transactionOpen) endTransaction();
        batchDeferred = false;
        nextRetry = Clock::now();  // the last chance to keep what waits
        if (db && writable && !flushPending()) {
            engine::log("STORE: '%s' cannot take %zu kept writes; they are lost", path.c_str(),
                        pending.size());
        }
        pending.clear();
        transactionWrites.clear();
        lockLogged = false;
        writable = true;
        problem = Problem::None;
        closeConnection();
    }

    bool exec(const char* sql) { return run(sql) == SQLITE_OK; }

    // The result code of `sql`; a failure other than the lock is logged.
    int run(const char* sql, bool lockIsExpected = false) {
        char* message = nullptr;
        int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (code != SQLITE_OK && !(lockIsExpected && isLockCode(code))) {
            engine::log("STORE: '%s' failed in '%s': %s", sql, path.c_str(),
                        message ? message : sqlite3_errstr(code));
        }
        sqlite3_free(message);
        return code;
    }

    // Runs a one-row query and returns its first column as text ("" on failure).
    std::string queryText(const char* sql, int* code) {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        *code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (*code == SQLITE_OK) {
            *code = sqlite3_step(statement);
            if (*code == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                result = text ? reinterpret_cast<const char*>(text) : "";
                *code = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return result;
    }

    // SQLITE_OK with `ours` false when the file holds anything but our table
    // (an empty file is ours to fill); otherwise the code reading it failed with.
    int checkSchema(bool* ours) {
        sqlite3_stmt* statement = nullptr;
        *ours = true;
        int code = sqlite3_prepare_v2(db, kSchemaRows, -1, &statement, nullptr);
        while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            const bool isOurs = (type == "table" && name == "kv" && sql == kOurTable) ||
                                (type == "index" && name == kOurIndex);
            if (!isOurs) *ours = false;
            code = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }

    OpenOutcome tryOpen(std::string* reason) {
        int code = sqlite3_open_v2(
            path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (code != SQLITE_OK) return failure(code, reason);
        sqlite3_busy_timeout(db, kOpenLockWaitMs);
        // Before anything writes to it: a file of another schema is left as it is.
        bool ours = true;
        code = checkSchema(&ours);
        if (code != SQLITE_OK) return failure(code, reason);
        if (!ours) {
            *reason = "its tables are not this game's";
            return OpenOutcome::NotOurs;
        }
        const std::string wanted = platform::storeJournalMode();
        std::string mode = queryText(("PRAGMA journal_mode=" + wanted).c_str(), &code);
        if (code != SQLITE_OK) return failure(code, reason);
        // A file system without shared memory keeps the rollback journal: sets
        // are still committed one by one, only slower. Not a reason to drop the file.
        if (mode != wanted) engine::log("STORE: '%s' keeps journal mode '%s'", path.c_str(), mode.c_str());
        sqlite3_commit_hook(
            db,
            [](void*) {
                platform::storeCommitted();
                return 0;  // let the commit go on
            },
            nullptr);
        std::string check = queryText("PRAGMA quick_check", &code);
        if (code != SQLITE_OK) return failure(code, reason);
        if (check != "ok") {
            *reason = "quick_check: " + check;
            return OpenOutcome::Damaged;
        }
        if (!exec("PRAGMA synchronous=NORMAL") || !exec(kCreateTable)) {
            return failure(sqlite3_errcode(db), reason);
        }
        code = prepareStatements();
        if (code != SQLITE_OK) return failure(code, reason);
        queryText("SELECT count(*) FROM kv", &code);
        if (code != SQLITE_OK) return failure(code, reason);
        sqlite3_busy_timeout(db, lockWaitMs);
        // Replaces SQLite's checkpoint inside the commit that fills the log: checkpointIfDue does it.
        sqlite3_wal_hook(db, &Impl::onWalCommit, this);
        identity = fileIdentity(path);
        return OpenOutcome::Ready;
    }

    // The file as it is, for reading only: first as SQLite reads any file,
    // then (a folder where not even SQLite's index of the log can be made) as
    // a file nothing changes. True when it answers a query.
    bool openForReadingOnly() {
        closeConnection();
        for (const char* query : {"mode=ro", "immutable=1"}) {
            const std::string uri = fileUri(path, query);
            int code = sqlite3_open_v2(
                uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
            if (code == SQLITE_OK) queryText("SELECT count(*) FROM sqlite_schema", &code);
            if (code == SQLITE_OK) {
                // A table of another schema may still answer our reads; if not, every read is its default.
                sqlite3_prepare_v3(db, kSelectValue, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
                return true;
            }
            closeConnection();
        }
        return false;
    }

    int prepareStatements() {
        int code = sqlite3_prepare_v3(db, kSelectValue, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
        if (code == SQLITE_OK)
            code = sqlite3_prepare_v3(db, kUpsertValue, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (code == SQLITE_OK)
            code = sqlite3_prepare_v3(db, kDeleteValue, -1, SQLITE_PREPARE_PERSISTENT, &erase, nullptr);
        return code;
    }

    OpenOutcome failure(int code, std::string* reason) {
        *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        lastFailure = code;
        // Without a file there is nothing to move aside: the folder is the problem.
        if (!fileExists(path)) return OpenOutcome::Failed;
        return isDamageCode(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }

    // Reads go on from the file as it is; writes stay in memory (and, for a
    // full disk or a lost folder, are tried again now and then).
    void keepWritesInMemory(Problem why) {
        writable = false;
        problem = why;
        nextRetry = Clock::now() + kRetryInterval;
    }

    // SQLite deletes the -wal and -shm of a file it could not read when the
    // connection closes, and the log may hold the latest writes. So before
    // each open they get a second name (a hard link) that moveAside() can keep.
    void holdSidecars() {
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string sidecar = path + suffix;
            std::string held = sidecar + ".held";
            std::remove(held.c_str());
            if (fileExists(sidecar)) ::link(sidecar.c_str(), held.c_str());
        }
    }

    void releaseSidecars() {
        for (const char* suffix : {"-wal", "-shm"}) std::remove((path + suffix + ".held").c_str());
    }

    // Renames the file with its -wal and -shm to "<path>.corrupt-<n>" (the
    // first free n), so nothing of it is lost and the next open starts empty.
    std::string moveAside() {
        std::string target;
        for (int n = 1;; ++n) {
            target = path + ".corrupt-" + std::to_string(n);
            if (!fileExists(target)) break;
        }
        // Where the file cannot be renamed, a new one cannot be made either: leave it be.
        if (std::rename(path.c_str(), target.c_str()) != 0) return "";
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string sidecar = path + suffix;
            std::string held = sidecar + ".held";
            if (fileExists(held)) {
                std::rename(held.c_str(), (target + suffix).c_str());
                std::remove(sidecar.c_str());
            } else if (fileExists(sidecar)) {
                std::rename(sidecar.c_str(), (target + suffix).c_str());
            }
        }
        return target;
    }

    // After a failed write inside a transaction: SQLite may have rolled it
    // back already, and a second rollback would only log a bogus failure.
    void rollBackIfOpen() {
        if (!sqlite3_get_autocommit(db)) run("ROLLBACK");
    }

    // The transaction's writes could not be committed for want of room: they
    // wait in memory with everything after them, nothing already committed is lost.
    void keepTransactionForLater(int code) {
        rollBackIfOpen();
        transactionOpen = false;
        for (const auto& [key, value] : transactionWrites) {
            known.erase(key);
            if (!pending.count(key)) pending[key] = value;
        }
        transactionWrites.clear();
        noteNoRoom(code);
    }

    void noteNoRoom(int code) {
        if (problem == Problem::None) {
            engine::log("STORE: '%s' cannot take writes (%s); they are kept in memory until it can",
                        path.c_str(), sqlite3_errstr(code));
        }
        problem = problemOf(code, path);
        nextRetry = Clock::now() + kRetryInterval;
    }

    // Commits the batch's transaction; when that fails for want of room its
    // writes wait in memory; otherwise the rollback undoes writes the cache
    // already holds, so it is forgotten.
    void endTransaction() {
        transactionOpen = false;
        const int code = run("COMMIT");
        if (code == SQLITE_OK) {
            transactionWrites.clear();
            return;
        }
        if (isNoRoomCode(code)) return keepTransactionForLater(code);
        transactionWrites.clear();
        rollBackIfOpen();
        known.clear();
    }

    Value read(const std::string& key) {
        if (auto waiting = pending.find(key); waiting != pending.end()) return waiting->second;
        auto cached = known.find(key);
        if (cached != known.end()) return cached->second;
        if (!select) return std::nullopt;
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        Value value;
        int code = sqlite3_step(select);
        if (code == SQLITE_ROW) {
            value = sqlite3_column_int64(select, 0);
            remember(key, value);
        } else if (code == SQLITE_DONE) {
            remember(key, std::nullopt);
        } else {
            engine::log("STORE: cannot read '%s': %s", key.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return value;
    }

    bool deferring() const { return !writable || batchDeferred || (!transactionOpen && !pending.empty()); }

    void keepForLater(const std::string& key, Value value) {
        pending[key] = value;
        if (lockLogged || !writable || problem != Problem::None) return;
        lockLogged = true;
        engine::log("STORE: '%s' is locked by another program; writes are kept in memory until it is free",
                    path.c_str());
    }

    // Runs the bound upsert or delete; the cache learns the new state only when it is in the file.
    int step(sqlite3_stmt* statement, const std::string& key, Value value) {
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) sqlite3_bind_int64(statement, 2, *value);
        const int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code;
    }

    void put(const std::string& key, Value value) {
        if (!transactionOpen && checkLost()) return keepForLater(key, value);
        if (deferring()) return keepForLater(key, value);
        // The game writes its whole saved table with every action: a value the
        // file already holds costs no write.
        if (auto held = known.find(key); held != known.end() && held->second == value) return;
        const int code = step(value ? upsert : erase, key, value);
        if (code == SQLITE_DONE) {
            remember(key, value);
            if (transactionOpen) transactionWrites[key] = value;
        } else if (isLockCode(code) && !transactionOpen) {
            keepForLater(key, value);
        } else if (isNoRoomCode(code)) {
            // The whole batch waits, so that it still reaches the file all at once or not at all.
            if (transactionOpen) {
                keepTransactionForLater(code);
                batchDeferred = true;
            } else {
                noteNoRoom(code);
            }
            keepForLater(key, value);
        } else {
            engine::log("STORE: cannot %s '%s': %s", value ? "write" : "delete", key.c_str(),
                        sqlite3_errmsg(db));
            known.erase(key);
        }
    }

    void beginBatch() {
        if (checkLost() || !pending.empty() || !writable) return;  // the batch joins the writes kept
        const int code = run("BEGIN IMMEDIATE", true);
        transactionOpen = code == SQLITE_OK;
        if (isLockCode(code)) batchDeferred = true;
    }

    void endBatch() {
        if (transactionOpen) endTransaction();
        // A batch that found the lock held has just waited for it: the next frame tries again.
        if (!std::exchange(batchDeferred, false)) flushPending();
    }

    // The file was deleted (its folder with it) or replaced while open: all it
    // held goes into memory and the store is made again where it was.
    bool checkLost() {
        if (!writable || !db || fileIdentity(path) == identity) return false;
        engine::log(
            "STORE: '%s' is gone (its folder deleted or the file replaced); it is made again with "
            "everything it held",
            path.c_str());
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(db, kSelectAll, -1, &all, nullptr) == SQLITE_OK) {
            while (sqlite3_step(all) == SQLITE_ROW) {
                const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
                if (!pending.count(key)) pending[key] = sqlite3_column_int64(all, 1);
            }
        }
        sqlite3_finalize(all);
        closeConnection();
        writable = false;
        problem = Problem::FolderLost;
        nextRetry = Clock::now();
        return true;
    }

    // A store that could not take writes is tried again: opened anew where
    // its folder was lost, or simply written again on a disk that was full.
    bool retryWritable() {
        if (problem != Problem::DiskFull && problem != Problem::FolderLost) return false;
        if (Clock::now() < nextRetry) return false;
        nextRetry = Clock::now() + kRetryInterval;
        if (writable) return true;
        if (problem == Problem::FolderLost) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        }
        closeConnection();
        std::string reason;
        if (tryOpen(&reason) == OpenOutcome::Ready) {
            writable = true;
            return true;
        }
        // Reads go on from the file as it stands, or from memory alone.
        closeConnection();
        openForReadingOnly();
        return false;
    }

    // All kept writes in one transaction; false while they still wait.
    bool flushPending() {
        if (pending.empty() && problem == Problem::None) return true;
        if (batchDepth > 0) return false;
        if ((!writable || problem != Problem::None) && !retryWritable()) return !writable && pending.empty();
        if (!db || checkLost()) return false;
        const int begun = run("BEGIN IMMEDIATE", true);
        if (isLockCode(begun)) return false;
        bool written = begun == SQLITE_OK;
        int code = begun;
        for (auto entry = pending.begin(); written && entry != pending.end(); ++entry) {
            code = step(entry->second ? upsert : erase, entry->first, entry->second);
            written = code == SQLITE_DONE;
        }
        if (written) code = run("COMMIT");
        if (written && code == SQLITE_OK) {
            for (const auto& [key, value] : pending) remember(key, value);
            if (problem != Problem::None) {
                engine::log("STORE: '%s' takes writes again; %zu kept values are committed", path.c_str(),
                            pending.size());
            }
            problem = Problem::None;
        } else if (isNoRoomCode(code)) {
            if (begun == SQLITE_OK) rollBackIfOpen();
            noteNoRoom(code);
            return false;
        } else {
            // The file cannot take them at all. Logged and dropped, as any failed write.
            engine::log("STORE: cannot write %zu kept values to '%s': %s", pending.size(), path.c_str(),
                        sqlite3_errmsg(db));
            if (begun == SQLITE_OK) rollBackIfOpen();
            known.clear();
            problem = Problem::None;
        }
        pending.clear();
        lockLogged = false;
        return true;
    }
};

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore store;
    return store;
}

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::open(const std::string& path) {
    close();
    Impl& impl = *_impl;
    impl.triedDefault = true;
    impl.path = path;
    // A link would put the game's data wherever it points (or create a file there).
    if (isSymbolicLink(path)) {
        engine::log("STORE: '%s' is a symbolic link; it is not opened, and nothing will be kept",
                    path.c_str());
        impl.keepWritesInMemory(Problem::NotOurs);
        return true;
    }
    std::string reason;
    impl.holdSidecars();
    OpenOutcome outcome = impl.tryOpen(&reason);
    if (outcome != OpenOutcome::Damaged) impl.releaseSidecars();
    if (outcome == OpenOutcome::Ready) return true;
    impl.closeConnection();
    const bool unwritable =
        outcome == OpenOutcome::Failed && fileExists(path) && !isLockCode(impl.lastFailure);
    if (outcome == OpenOutcome::NotOurs || unwritable) {
        // The file stays as it is: what can be read of it is shown, what changes stays in memory.
        const Problem why =
            outcome == OpenOutcome::NotOurs ? Problem::NotOurs : problemOf(impl.lastFailure, path);
        if (impl.openForReadingOnly()) {
            impl.keepWritesInMemory(why);
            engine::log("STORE: '%s' cannot be written (%s); it is read as it is, and %s", path.c_str(),
                        reason.c_str(),
                        why == Problem::DiskFull ? "changes wait in memory until there is room"
                                                 : "nothing will be kept");
            return true;
        }
    }
    if (outcome != OpenOutcome::Damaged) {
        engine::log("STORE: cannot open '%s': %s", path.c_str(), reason.c_str());
        return false;
    }
    std::string movedTo = impl.moveAside();
    impl.releaseSidecars();
    if (movedTo.empty()) {
        engine::log("STORE: '%s' is unreadable (%s) and cannot be moved aside", path.c_str(), reason.c_str());
        return false;
    }
    std::string retryReason;
    bool ready = impl.tryOpen(&retryReason) == OpenOutcome::Ready;
    if (!ready) impl.closeConnection();
    engine::log("STORE: '%s' is unreadable (%s); moved aside to '%s'%s", path.c_str(), reason.c_str(),
                movedTo.c_str(), ready ? ", starting with an empty store" : ", and a new one cannot be made");
    return ready;
}

void KeyValueStore::close() { _impl->closeDatabase(); }

const std::string& KeyValueStore::path() const { return _impl->path; }

KeyValueStore::Problem KeyValueStore::problem() const { return _impl->problem; }

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    if (!_impl->ensureOpen(*this)) return defaultValue;
    std::optional<sqlite3_int64> value = _impl->read(key);
    return value ? static_cast<int>(*value) : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    if (!_impl->ensureOpen(*this)) {
        engine::log("STORE: cannot write '%s': no store is open", key.c_str());
        return;
    }
    _impl->put(key, value);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return getIntegerForKey(key, defaultValue ? 1 : 0) != 0;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    setIntegerForKey(key, value ? 1 : 0);
}

bool KeyValueStore::hasKey(const std::string& key) {
    return _impl->ensureOpen(*this) && _impl->read(key).has_value();
}

void KeyValueStore::deleteKey(const std::string& key) {
    if (!_impl->ensureOpen(*this)) {
        engine::log("STORE: cannot delete '%s': no store is open", key.c_str());
        return;
    }
    _impl->put(key, std::nullopt);
}

// Only the outermost Batch opens and commits the transaction; BEGIN
// IMMEDIATE takes the write lock at once, so the COMMIT cannot fail on a
// reader that started meanwhile.
KeyValueStore::Batch::Batch() {
    KeyValueStore& store = KeyValueStore::getInstance();
    Impl& impl = *store._impl;
    if (impl.batchDepth++ == 0 && impl.ensureOpen(store) && impl.db) impl.beginBatch();
}

KeyValueStore::Batch::~Batch() {
    Impl& impl = *KeyValueStore::getInstance()._impl;
    if (impl.batchDepth == 0 || --impl.batchDepth > 0) return;
    if (impl.usable()) impl.endBatch();
}

void KeyValueStore::setLockWait(int milliseconds) {
    _impl->lockWaitMs = milliseconds;
    if (_impl->db) sqlite3_busy_timeout(_impl->db, milliseconds);
}

bool KeyValueStore::flushPendingWrites() { return _impl->flushPending(); }

void KeyValueStore::checkpointIfDue() { _impl->checkpointIfDue(); }

}  // namespace engine
