// A FIFO in a file's place, and whether anything opened it for reading.
// Opening a FIFO to read blocks until a writer comes, so a loader that opens
// it hangs. The watch polls for a reader with non-blocking opens for writing
// (they succeed only while someone holds the FIFO open to read) and, when one
// succeeds, closes again at once: the reader sees the end of the file and goes
// on, and the test learns that the FIFO was opened. No timing is involved.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class FifoWatch {
  public:
    explicit FifoWatch(std::string path) : _path(std::move(path)) {
        _made = ::mkfifo(_path.c_str(), 0600) == 0;
        if (_made) _thread = std::thread([this] { watch(); });
    }
    ~FifoWatch() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        ::unlink(_path.c_str());
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool made() const { return _made; }
    bool wasOpened() const { return _opened; }

  private:
    void watch() {
        while (!_stop) {
            int fd = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                _opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string _path;
    bool _made = false;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _opened{false};
    std::thread _thread;
};
