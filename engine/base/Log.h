// The engine log and the Android log. Lines go to the system's log exactly as
// written (on the desktop standard error in UTF-8, with androidLog lines as
// "D/<tag>: <message>"); a test can install a sink that captures them.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; writes one line (a trailing newline is added).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Android's debug log with a tag (the desktop writes "D/<tag>: <message>").
void androidLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Receives every line (without newline) instead of standard error while set;
// pass an empty function to go back to standard error. Thread-safe.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace engine
