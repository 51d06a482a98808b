// The few things the engine asks of the operating system, one function each.
// Each platform implements them in a folder of its own (desktop/ for our Linux
// hosts, android/ for the app), and the build compiles the one it targets;
// posix/ holds what both share. Nothing else in the engine or the game knows
// which platform it runs on, so a port adds a folder and changes no caller.
#pragma once

#include <sys/time.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"

struct SDL_RWops;

namespace engine::platform {

// Opens a file the file system does not know: on Android a packaged asset of
// the app, read through SDL; the desktop has none (null).
SDL_RWops* openPackagedAsset(const std::string& name);

// The system's log, the engine log's output (base/Log.h): standard error on
// the desktop, the Android log (debug priority) there.
void writeLog(const LogLine& line);

// Hands a file to the player: the web downloads it; false where the system has no way.
bool offerDownload(const std::string& path);

// The journal mode the store asks SQLite for: WAL where files are real and
// have shared memory; on the web, whose files live in memory and are copied
// to the browser's storage, the rollback journal.
const char* storeJournalMode();
// Told after each transaction the store commits (SQLite's commit hook, just
// before the commit completes): on the web it starts copying the file to the
// browser's storage, which runs after the commit has completed.
void storeCommitted();

// Where the app keeps its files when the host names no folder: on the desktop
// $XDG_DATA_HOME/klondike, else ~/.local/share/klondike; on Android the app's
// internal storage.
std::string defaultWritableFolder();

// The language the user chose for the device (LANG on the desktop).
Language deviceLanguage();

// What the system runs to open an http(s) link that has been checked already:
// {"xdg-open", url} on the desktop. Hosts and tests may carry it out themselves
// (Device::setUrlOpener); otherwise startUrlOpener does, without waiting.
std::vector<std::string> urlOpenerCommand(const std::string& url);
bool startUrlOpener(const std::vector<std::string>& command);

// The real wall clock: seconds since the epoch, and the local zone at `when`
// as gettimeofday reports it (minutes west of Greenwich, daylight saving).
double wallClockNow();
void localZoneAt(time_t when, struct timezone* zone);

}  // namespace engine::platform
