// Captures engine log lines for the life of the object (a test's fixture
// member), then puts standard error back.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

class LogCapture {
  public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink({}); }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    size_t count() const { return lines().size(); }
    // The number of lines containing `text`.
    size_t countContaining(const std::string& text) const {
        size_t n = 0;
        for (const std::string& line : lines()) n += line.find(text) != std::string::npos;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.clear();
    }

  private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};
