// Integer and boolean values by string key, kept in SQLite "store.sqlite" in
// the writable directory: table kv(key TEXT PRIMARY KEY NOT NULL, value
// INTEGER NOT NULL), booleans 0/1, WAL (the rollback journal on the web, see
// platform::storeJournalMode), synchronous=NORMAL, prepared
// statements. Every set is committed before it returns (inside a Batch, the
// whole batch is committed at once when the outermost Batch ends). Rendering
// thread only.
//
// Faults keep what was saved: only a file SQLite reports as corrupt or not a
// database is moved aside (and replaced by an empty store, with a log line).
// A file that cannot be written (a read-only folder), or whose tables are not
// ours, or a store that is a symbolic link, is read as it is (what can be
// read) and every write stays in memory. Writes a full disk refuses wait in
// memory and are committed, all at once, when there is room again; a store
// whose folder was deleted, or whose file was replaced, while open is made
// again where it was with everything it held. problem() tells which, for the
// player to be told. Any other failed write is logged, never fatal.
//
// While frames run, a write waits at most a few milliseconds for the file's
// lock: while another program holds it, writes are kept in memory (reads see
// them) and committed together, as one transaction, once the lock is free.
// The engine retries every frame, and lets writes wait longer while its frame
// loop is stopped or ending; one log line tells of the wait.
#pragma once

#include <memory>
#include <string>

namespace engine {

class KeyValueStore {
  public:
    static KeyValueStore& getInstance();

    // Opens (or reopens) the store at this path; the first use opens
    // getWritablePath() + "store.sqlite".
    bool open(const std::string& path);
    void close();
    const std::string& path() const;

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key);
    void deleteKey(const std::string& key);

    // Why writes do not reach the file now (None: they do, or wait only for a lock).
    enum class Problem { None, DiskFull, ReadOnly, NotOurs, FolderLost };
    Problem problem() const;

    // How long a write may wait for the lock before it is kept in memory.
    static constexpr int kFrameLockWaitMs = 3;
    static constexpr int kIdleLockWaitMs = 2000;  // no frame to stall: the old default
    void setLockWait(int milliseconds);
    // Moves the write-ahead log into the file once it has grown past a
    // thousand pages, on a call with no commit since the one before: the
    // engine calls it on idle frames, so a player's commit never carries a
    // checkpoint (SQLite's own, inside the commit that crosses the size, is off).
    void checkpointIfDue();

    // Commits the writes kept while the file was locked or full (a full one
    // is tried once a second); true when none is left waiting.
    bool flushPendingWrites();

    // Groups sets into one transaction: all of them or none survive a crash.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    ~KeyValueStore();

  private:
    KeyValueStore();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
