#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

const char* const kStoreFileName = "store.sqlite";
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
const char* const kSelectValue = "SELECT value FROM kv WHERE key = ?1";
const char* const kUpsertValue =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const kDeleteValue = "DELETE FROM kv WHERE key = ?1";

// Opening happens once, before the first frame, and may wait for the lock as long as a start-up can.
constexpr int kOpenLockWaitMs = 2000;

bool isLockCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Why an open failed decides what happens next: a damaged file is moved
// aside and replaced, anything else (a missing folder, a lock held by another
// program) leaves the file alone.
enum class OpenOutcome { Ready, Damaged, Failed };

bool isDamageCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_IOERR || primary == SQLITE_PERM || primary == SQLITE_READONLY ||
           primary == SQLITE_ERROR;
}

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
    // Writes the file could not take for its lock (nullopt: a delete). While any
    // wait, every new write joins them and all are committed in one transaction,
    // so the file only ever holds the game's writes up to some point, as a kill
    // leaves it. batchDeferred: the running batch found the file locked.
    std::map<std::string, std::optional<sqlite3_int64>> pending;
    bool batchDeferred = false;
    bool lockLogged = false;
    int lockWaitMs = KeyValueStore::kFrameLockWaitMs;
    // What the file holds for each key read or written since the open (nullopt:
    // no row). Every read through SQLite in WAL mode takes and drops file locks,
    // a few microseconds a get; the game reads the same keys every frame, and
    // nothing else writes the file while it runs.
    std::unordered_map<std::string, std::optional<sqlite3_int64>> known;

    // At the process's exit what is still kept is lost, as in a kill (the engine's end flushed it).
    ~Impl() {
        pending.clear();
        closeDatabase();
    }

    bool ensureOpen(KeyValueStore& store) {
        if (db) return true;
        if (triedDefault) return false;
        triedDefault = true;
        return store.open(FileUtils::getWritablePath() + kStoreFileName);
    }

    void closeDatabase() {
        if (transactionOpen) endTransaction();
        batchDeferred = false;
        if (db && !flushPending()) {
            engine::log("STORE: '%s' is still locked; %zu kept writes are lost", path.c_str(),
                        pending.size());
        }
        pending.clear();
        lockLogged = false;
        known.clear();
        for (sqlite3_stmt** statement : {&select, &upsert, &erase}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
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

    OpenOutcome tryOpen(std::string* reason) {
        int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) return failure(code, reason);
        sqlite3_busy_timeout(db, kOpenLockWaitMs);
        std::string mode = queryText("PRAGMA journal_mode=WAL", &code);
        if (code != SQLITE_OK) return failure(code, reason);
        // A file system without shared memory keeps the rollback journal: sets
        // are still committed one by one, only slower. Not a reason to drop the file.
        if (mode != "wal") engine::log("STORE: '%s' keeps journal mode '%s'", path.c_str(), mode.c_str());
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
        return OpenOutcome::Ready;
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
        int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return OpenOutcome::Failed;
        // Without a file there is nothing to move aside: the folder is the problem.
        if (!fileExists(path)) return OpenOutcome::Failed;
        return isDamageCode(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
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

    // Commits the batch's transaction; when that fails, the rollback undoes
    // writes the cache already holds, so it is forgotten.
    void endTransaction() {
        transactionOpen = false;
        if (exec("COMMIT")) return;
        exec("ROLLBACK");
        known.clear();
    }

    std::optional<sqlite3_int64> read(const std::string& key) {
        if (auto waiting = pending.find(key); waiting != pending.end()) return waiting->second;
        auto cached = known.find(key);
        if (cached != known.end()) return cached->second;
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::optional<sqlite3_int64> value;
        int code = sqlite3_step(select);
        if (code == SQLITE_ROW) {
            value = sqlite3_column_int64(select, 0);
            known[key] = value;
        } else if (code == SQLITE_DONE) {
            known[key] = std::nullopt;
        } else {
            engine::log("STORE: cannot read '%s': %s", key.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return value;
    }

    bool deferring() const { return batchDeferred || (!transactionOpen && !pending.empty()); }

    void keepForLater(const std::string& key, std::optional<sqlite3_int64> value) {
        pending[key] = value;
        if (lockLogged) return;
        lockLogged = true;
        engine::log("STORE: '%s' is locked by another program; writes are kept in memory until it is free",
                    path.c_str());
    }

    // Runs the bound upsert or delete; the cache learns the new state only when it is in the file.
    int step(sqlite3_stmt* statement, const std::string& key, std::optional<sqlite3_int64> value) {
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) sqlite3_bind_int64(statement, 2, *value);
        const int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code;
    }

    void put(const std::string& key, std::optional<sqlite3_int64> value) {
        if (deferring()) return keepForLater(key, value);
        // The game writes its whole saved table with every action: a value the
        // file already holds costs no write.
        if (auto held = known.find(key); held != known.end() && held->second == value) return;
        const int code = step(value ? upsert : erase, key, value);
        if (code == SQLITE_DONE) {
            known[key] = value;
        } else if (isLockCode(code) && !transactionOpen) {
            keepForLater(key, value);
        } else {
            engine::log("STORE: cannot %s '%s': %s", value ? "write" : "delete", key.c_str(),
                        sqlite3_errmsg(db));
            known.erase(key);
        }
    }

    void beginBatch() {
        if (!pending.empty()) return;  // the batch joins the writes already waiting
        const int code = run("BEGIN IMMEDIATE", true);
        transactionOpen = code == SQLITE_OK;
        if (isLockCode(code)) batchDeferred = true;
    }

    void endBatch() {
        if (transactionOpen) endTransaction();
        // A batch that found the lock held has just waited for it: the next frame tries again.
        if (!std::exchange(batchDeferred, false)) flushPending();
    }

    // All kept writes in one transaction; false while the file stays locked.
    bool flushPending() {
        if (pending.empty()) return true;
        if (batchDepth > 0 || !db) return false;
        const int begun = run("BEGIN IMMEDIATE", true);
        if (isLockCode(begun)) return false;
        bool written = begun == SQLITE_OK;
        for (auto entry = pending.begin(); written && entry != pending.end(); ++entry) {
            written = step(entry->second ? upsert : erase, entry->first, entry->second) == SQLITE_DONE;
        }
        if (written && exec("COMMIT")) {
            for (const auto& [key, value] : pending) known[key] = value;
        } else {
            // Not the lock: the file cannot take them at all. Logged and dropped, as any failed write.
            engine::log("STORE: cannot write %zu kept values to '%s': %s", pending.size(), path.c_str(),
                        sqlite3_errmsg(db));
            if (begun == SQLITE_OK) run("ROLLBACK");
            known.clear();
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
    std::string reason;
    impl.holdSidecars();
    OpenOutcome outcome = impl.tryOpen(&reason);
    if (outcome != OpenOutcome::Damaged) impl.releaseSidecars();
    if (outcome == OpenOutcome::Ready) return true;
    impl.closeDatabase();
    if (outcome == OpenOutcome::Failed) {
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
    if (!ready) impl.closeDatabase();
    engine::log("STORE: '%s' is unreadable (%s); moved aside to '%s'%s", path.c_str(), reason.c_str(),
                movedTo.c_str(), ready ? ", starting with an empty store" : ", and a new one cannot be made");
    return ready;
}

void KeyValueStore::close() { _impl->closeDatabase(); }

const std::string& KeyValueStore::path() const { return _impl->path; }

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
    if (impl.batchDepth++ == 0 && impl.ensureOpen(store)) impl.beginBatch();
}

KeyValueStore::Batch::~Batch() {
    Impl& impl = *KeyValueStore::getInstance()._impl;
    if (impl.batchDepth == 0 || --impl.batchDepth > 0) return;
    if (impl.db) impl.endBatch();
}

void KeyValueStore::setLockWait(int milliseconds) {
    _impl->lockWaitMs = milliseconds;
    if (_impl->db) sqlite3_busy_timeout(_impl->db, milliseconds);
}

bool KeyValueStore::flushPendingWrites() { return _impl->flushPending(); }

}  // namespace engine
