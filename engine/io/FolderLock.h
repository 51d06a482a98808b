// An advisory lock on a file in a folder, held for the life of the process:
// one running copy per data folder. The kernel drops the lock when the
// process ends, however it ends, so a copy that was killed leaves nothing
// behind (unlike a file of its process id). The lock file itself stays; it is
// empty and only its lock means anything.
#pragma once

#include <string>

namespace engine {

class FolderLock {
  public:
    enum class Outcome { Held, InUse, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `fileName` in `folder` without waiting. InUse: another
    // process holds it; Failed: the file cannot be made or locked (`why` says
    // so). Not inherited by programs the process starts.
    Outcome acquire(const std::string& folder, const std::string& fileName, std::string& why);
    void release();

  private:
    int _descriptor = -1;
};

}  // namespace engine
