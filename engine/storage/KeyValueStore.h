// Integer and boolean values by string key, kept in SQLite "store.sqlite" in
// the writable directory: table kv(key TEXT PRIMARY KEY NOT NULL, value
// INTEGER NOT NULL), booleans 0/1, WAL, synchronous=NORMAL, prepared
// statements. Every set is committed before it returns (inside a Batch, the
// whole batch is committed at once when the outermost Batch ends). A corrupt
// or unreadable file is moved aside and replaced by an empty store, with a log
// line; a failed write is logged, never fatal. Rendering thread only.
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

    // How long a write may wait for the lock before it is kept in memory.
    static constexpr int kFrameLockWaitMs = 3;
    static constexpr int kIdleLockWaitMs = 2000;  // no frame to stall: the old default
    void setLockWait(int milliseconds);
    // Commits the writes kept while the file was locked; true when none is left waiting.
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
