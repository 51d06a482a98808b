// Key-value store costs as the game sees them: a committed set (every set is
// its own transaction) and a get of a stored key, on a store in /tmp.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace {

class StoreFolder {
  public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "klondike-bench-XXXXXX").string();
        _path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        engine::KeyValueStore::getInstance().open(_path + "/store.sqlite");
    }
    ~StoreFolder() {
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }

  private:
    std::string _path;
};

void BM_CommittedSet(benchmark::State& state) {
    StoreFolder folder;
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // The game's keys: a few hundred distinct names, values that change.
    int i = 0;
    for (auto _ : state) {
        store.setIntegerForKey("poker_" + std::to_string(i % 256), i);
        ++i;
    }
}
BENCHMARK(BM_CommittedSet)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_Get(benchmark::State& state) {
    StoreFolder folder;
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    for (int k = 0; k < 256; ++k) store.setIntegerForKey("poker_" + std::to_string(k), k);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getIntegerForKey("poker_" + std::to_string(i % 256), -1));
        ++i;
    }
}
BENCHMARK(BM_Get)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_BatchOf120Sets(benchmark::State& state) {
    StoreFolder folder;
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    for (auto _ : state) {
        engine::KeyValueStore::Batch batch;
        for (int k = 0; k < 120; ++k) store.setIntegerForKey("archive_" + std::to_string(k), k);
    }
}
BENCHMARK(BM_BatchOf120Sets)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
