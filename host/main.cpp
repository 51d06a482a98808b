// klondike: runs the game in a desktop window, or headless on a virtual clock
// for scripted play, scene dumps and screenshots.
//
// A run: the options are read (a bad one: one line, status 2); the data
// folder, clock and drawing are set up; the game is launched; the script (if
// any) runs to its end; then --frames more frames; then --dump and
// --screenshot are written. The process then leaves WITHOUT ending the
// engine, as when the system kills an app: the table must survive that.
// Only `quit`, closing the window, or the game itself ends the engine.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <type_traits>

#include "host/DataDir.h"
#include "host/DesktopWindow.h"
#include "host/DisplayConnection.h"
#include "host/DumpOutput.h"
#include "host/GameFiles.h"
#include "host/GameLaunch.h"
#include "host/HeadlessRunner.h"
#include "host/Options.h"
#include "host/ScriptCommand.h"
#include "host/ScriptPlayer.h"
#include "host/SolveCommand.h"
#include "host/WindowDrawing.h"

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/io/FolderLock.h"

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusFolderInUse = 3;

// Beside the store in the data folder; its advisory lock means a copy is running there.
const char* const kDataDirLockFile = "klondike.lock";

// The folder a headless run made for itself, removed on the way out.
host::TemporaryDataDir temporaryDataDir;

// Skips static destructors on purpose: they would tear down the engine.
[[noreturn]] void leave(int status) {
    std::cout.flush();
    std::fflush(nullptr);
    temporaryDataDir.remove();
    _exit(status);
}

[[noreturn]] void leaveWithUsageError(const std::string& problem) {
    std::fprintf(stderr, "klondike: %s\n", problem.c_str());
    leave(kStatusUsage);
}

// Values that parse but cannot be used are bad values too, reported before anything starts.
void checkPaths(const host::HostOptions& options) {
    std::error_code error;
    auto isFolder = [&](const std::string& path) { return std::filesystem::is_directory(path, error); };
    if (!options.assetDir.empty() && !isFolder(options.assetDir)) {
        leaveWithUsageError("bad value for --assets: " + host::shown(options.assetDir) + " (not a folder)");
    }
    // A folder that does not exist yet is made; anything else in its place cannot hold the store.
    if (!options.dataDir.empty() && std::filesystem::exists(options.dataDir, error) &&
        !isFolder(options.dataDir)) {
        leaveWithUsageError("bad value for --data-dir: " + host::shown(options.dataDir) + " (not a folder)");
    }
    // A pipe is a fine script (a shell's <(...)); a folder opens but reads as nothing.
    if (!options.script.empty() && options.script != "-" &&
        (isFolder(options.script) || !std::ifstream(options.script))) {
        leaveWithUsageError("bad value for --script: " + host::shown(options.script) + " (cannot be read)");
    }
}

// A copy moved away from its files has nothing to draw: say where it looked.
void checkGameFiles(const host::HostOptions& options) {
    if (!options.assetDir.empty()) return;
    const std::string assets = host::findGameFiles().assetDir;
    std::error_code error;
    if (std::filesystem::is_directory(assets, error)) return;
    std::fprintf(stderr,
                 "klondike: no assets beside the executable (looked in %s); name them with --assets\n",
                 assets.c_str());
    leave(kStatusFailed);
}

// Held until the process ends: two copies on one folder would each save over the other's game.
engine::FolderLock dataDirLock;

// A copy already running on the folder: say so and leave before anything touches the store.
void lockDataDir(const std::string& dataDir) {
    std::string why;
    switch (dataDirLock.acquire(dataDir, kDataDirLockFile, why)) {
        case engine::FolderLock::Outcome::Held:
            return;
        case engine::FolderLock::Outcome::InUse:
            engine::log("another Klondike is running with this data folder: %s", dataDir.c_str());
            leave(kStatusFolderInUse);
        case engine::FolderLock::Outcome::Failed:
            // The lock is advisory: a folder that cannot take it (read-only, say) is still played.
            engine::log("klondike: the data folder cannot be locked (%s)", why.c_str());
            return;
    }
}

std::string prepareDataDir(const host::HostOptions& options) {
    std::string dataDir = options.dataDir;
    if (dataDir.empty() && options.headless) {
        if (!temporaryDataDir.create()) leave(kStatusFailed);
        return temporaryDataDir.path();
    }
    if (dataDir.empty()) dataDir = host::defaultDesktopDataDir();
    if (!host::makeDataDir(dataDir)) leave(kStatusFailed);
    lockDataDir(dataDir);
    return dataDir;
}

// The script, then the extra frames, then the outputs. Returns the exit status.
template <typename Host>
int play(Host& driver, const host::HostOptions& options) {
    engine::Engine& engine = engine::Engine::getInstance();
    if (!options.script.empty()) {
        std::ifstream file;
        if (options.script != "-") file.open(options.script);
        std::istream& lines = options.script == "-" ? std::cin : file;
        std::string error;
        host::ScriptPlayer player(driver);
        const auto outcome = player.play(lines, error);
        if (outcome == host::ScriptPlayer::Outcome::BadLine) {
            std::fprintf(stderr, "klondike: %s\n", error.c_str());
            return kStatusUsage;
        }
        if (outcome == host::ScriptPlayer::Outcome::Ended) return kStatusOk;
    }
    if (options.frames) {
        driver.runFrames(*options.frames);
    } else if (options.script.empty()) {
        if constexpr (std::is_same_v<Host, host::DesktopWindow>) {
            driver.runUntilClosed();
        } else {
            driver.runFrames(1);
        }
    }
    if (engine.hasEnded()) return kStatusOk;  // the scene is gone: nothing left to show
    if (!options.dump.empty()) host::writeSceneDump(options.dump);
    if (!options.screenshot.empty()) driver.saveScreenshot(options.screenshot);
    return kStatusOk;
}

template <typename Host>
int run(Host& driver, bool prepared, const host::HostOptions& options, const std::string& dataDir) {
    if (!prepared || !host::launchGame(options, dataDir)) return kStatusFailed;
    return play(driver, options);
}

}  // namespace

int main(int argc, char** argv) {
    if (host::isOpenGlProbe()) host::runOpenGlProbe();
    host::HostOptions options;
    std::string error;
    switch (host::parseOptions(argc, argv, options, error)) {
        case host::ParseOutcome::Help:
            std::fputs(host::usageText().c_str(), stdout);
            leave(kStatusOk);
        case host::ParseOutcome::Error:
            leaveWithUsageError(error);
        case host::ParseOutcome::Run:
            break;
    }
    checkPaths(options);
    if (options.solve) {
        if (!options.dataDir.empty())
            leaveWithUsageError("--solve of a saved game (--data-dir) is not built yet");
        leave(host::runSolve(options));
    }
    checkGameFiles(options);
    if (options.headless) {
        const std::string dataDir = prepareDataDir(options);
        host::HeadlessRunner runner;
        const bool prepared = runner.prepare(options);
        leave(run(runner, prepared, options, dataDir));
    }
    if (std::string problem; !host::connectToDisplay(problem)) {
        leaveWithUsageError("no display to open the window on (" + problem +
                            "); run with --headless to play without one");
    }
    const std::string dataDir = prepareDataDir(options);
    host::DesktopWindow window;
    const bool prepared = window.open(options, dataDir);
    leave(run(window, prepared, options, dataDir));
}
