// How long the headless runner takes from process start to its first frame:
// `klondike --headless` with no script stops right after the first frame, so
// one run is start-up, launch (content tables, store, the first deal), one
// frame drawn in software, and exit. Reported as the median of 20 runs.
//
// The binary is found beside this benchmark's folder (build/klondike for
// build/bench/host_startup) unless KLONDIKE_BINARY names it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string klondikeBinary() {
    if (const char* named = std::getenv("KLONDIKE_BINARY")) return named;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "klondike")
        .string();
}

// Runs once with its output thrown away; false when it did not exit with 0.
bool runToFirstFrame(const std::string& binary, const std::string& frame) {
    std::vector<std::string> arguments{binary,  "--headless", "--assets", KLONDIKE_ASSET_DIR,
                                       "--now", "1700000000", "--frame",  frame};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void HeadlessStartToFirstFrame(benchmark::State& state, const char* frame) {
    const std::string binary = klondikeBinary();
    for (auto _ : state) {
        if (!runToFirstFrame(binary, frame)) {
            state.SkipWithError(("cannot run " + binary).c_str());
            break;
        }
    }
}

BENCHMARK_CAPTURE(HeadlessStartToFirstFrame, frame_640x1136, "640x1136")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(HeadlessStartToFirstFrame, frame_1080x1920, "1080x1920")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(HeadlessStartToFirstFrame, frame_1536x2048, "1536x2048")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
