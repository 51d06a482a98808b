// The engine log and the Android log. Lines go to the system's log as written
// (on the desktop standard error in UTF-8, with androidLog lines as
// "D/<tag>: <message>"), except that control characters are escaped: text
// from outside, a link or a file name, can neither forge a line nor drive the
// terminal. A test can install a sink that captures them.
// The system's log is the platform's (platform::writeLog): the engine installs
// it as the output when it starts, and lines before that go to standard error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// printf-style; writes one line (a trailing newline is added).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Android's debug log with a tag (the desktop writes "D/<tag>: <message>").
void androidLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Text fit for one line: ASCII and C1 control characters and DEL written as
// \xNN, and, when longer than `maxBytes`, cut there (at a character boundary)
// and ended with "...". Everything else, Chinese included, is kept.
std::string printable(std::string_view text, size_t maxBytes = std::string_view::npos);

// Receives every line (without newline) instead of standard error while set;
// pass an empty function to go back to standard error. Thread-safe.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

// One finished line. `tag` is the Android log tag of androidLog lines and
// null for the engine's own; `text` is the line as a terminal shows it
// ("D/<tag>: <message>", or the message alone).
struct LogLine {
    const char* tag;
    const std::string& message;
    const std::string& text;
};
// Where lines go while no sink is set. Thread-safe.
using LogOutput = void (*)(const LogLine& line);
void setLogOutput(LogOutput output);

}  // namespace engine
