// Where a run keeps its store and pictures. The window keeps them for the
// player ($XDG_DATA_HOME/klondike/, else ~/.local/share/klondike/); a
// headless run without --data-dir gets a fresh folder of its own, removed at
// exit, so scripted runs never see each other's saved games.
#pragma once

#include <string>

namespace host {

// With a trailing '/'.
std::string defaultDesktopDataDir();

// Creates the folder and its parents; false (and a log line) when it cannot.
bool makeDataDir(const std::string& path);

class TemporaryDataDir {
  public:
    TemporaryDataDir() = default;
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;

    // Makes a new folder under $TMPDIR (else /tmp); false (and a log line) when it cannot.
    bool create();
    // With a trailing '/'; empty until created.
    const std::string& path() const { return _path; }
    // Removes the folder and everything in it (also called by the exit path, which skips destructors).
    void remove();

  private:
    std::string _path;
};

}  // namespace host
