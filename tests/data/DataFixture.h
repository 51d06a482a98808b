// The data tests' fixture: a fresh writable folder with its own store, the
// virtual clock at a fixed time in UTC, the engine log captured, and the
// in-memory state of DataManager as at a launch. The folder is removed at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cards/BasePoker.h"
#include "data/DataManager.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/storage/KeyValueStore.h"

namespace data_test {

inline constexpr double kStartClock = 1700000000;

// A card with just the fields the store reads; no picture, never on a scene.
class TestCard : public BasePoker {
  public:
    TestCard(int id, int rowPosition, bool showing) {
        _id = id;
        _rowPosition = rowPosition;
        _showing = showing;
    }
};

// Sets the time zone for the process (TZ syntax: "UTC", "EST5", "UTC-8").
inline void useTimeZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

class DataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/klondike-data-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        _dir = made;
        engine::FileUtils::setWritablePath(_dir + "/");
        ASSERT_TRUE(store().open(storePath()));
        useTimeZone("UTC");
        engine::Clock::useVirtual(kStartClock);
        engine::Device::setLanguage(engine::Language::English);
        engine::setLogSink([this](const std::string& line) { _log.push_back(line); });
        data()->resetForTests();
    }

    void TearDown() override {
        engine::setLogSink({});
        store().close();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    static DataManager* data() { return DataManager::getInstance(); }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
    std::string storePath() const { return _dir + "/store.sqlite"; }
    // Closes and reopens the store, as the next launch would find it.
    void reopenStore() {
        store().close();
        ASSERT_TRUE(store().open(storePath()));
    }
    // Closes our connection and runs `work` in a forked child on a connection of
    // its own, silent, leaving with status 0 (3 when the store does not open).
    // The child's pid, or -1 when the fork failed.
    pid_t forkOnTheStore(const std::function<void()>& work) {
        store().close();  // the child must not share our connection
        const pid_t child = fork();
        if (child != 0) return child;
        engine::setLogSink([](const std::string&) {});
        if (!store().open(storePath())) _exit(3);
        work();
        _exit(0);
    }
    int logCount(const std::string& line) const {
        return static_cast<int>(std::count(_log.begin(), _log.end(), line));
    }

    std::string _dir;
    std::vector<std::string> _log;
};

}  // namespace data_test
