#include "engine/io/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FolderLock::~FolderLock() { release(); }

FolderLock::Outcome FolderLock::acquire(const std::string& folder, const std::string& fileName,
                                        std::string& why) {
    release();
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += fileName;
    // Never through a link: a planted one must not make the game create or lock a file elsewhere.
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A folder the process cannot write still takes the lock of a file already in it.
    if (descriptor < 0 && (errno == EROFS || errno == EACCES))
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        why = "cannot open '" + path + "': " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return Outcome::InUse;
        why = "cannot lock '" + path + "': " + std::strerror(error);
        return Outcome::Failed;
    }
    _descriptor = descriptor;
    return Outcome::Held;
}

void FolderLock::release() {
    if (_descriptor < 0) return;
    ::close(_descriptor);
    _descriptor = -1;
}

}  // namespace engine
