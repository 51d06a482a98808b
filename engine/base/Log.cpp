/*
 * Turns printf-style calls into finished lines. Both logging functions format their arguments,
 * then a shared writer escapes the text, adds any tag and hands the line to the sink if one is
 * set, otherwise to the output. One mutex guards both destinations.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Built on first use, like the two destinations below, so logging works even from another file's
// static initialisers.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sink() {
    static LogSink installed;
    return installed;
}

void writeToStandardError(const LogLine& line) { std::fprintf(stderr, "%s\n", line.text.c_str()); }

LogOutput& output() {
    static LogOutput installed = writeToStandardError;
    return installed;
}

std::string format(const char* fmt, va_list args) {
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the real write.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

void writeLine(const char* tag, const std::string& raw) {
    const std::string message = printable(raw);
    const std::string text = tag ? std::string("D/") + tag + ": " + message : message;
    // Held through the delivery, so lines come out one at a time; the mutex is not recursive, so a
    // sink or output must not log.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(text);
        return;
    }
    output()({tag, message, text});
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }
bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

// U+0080..U+009F, the C1 controls, are 0xC2 0x80..0x9F in UTF-8.
bool isC1Control(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9f && isContinuation(text[at + 1]);
}

void appendEscaped(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

}  // namespace

std::string printable(std::string_view text, size_t maxBytes) {
    size_t end = text.size();
    if (end > maxBytes) {
        // Backs up to the start of a character: with a limit of 1, the bytes c3 a9 give just
        // "...". The limit counts input bytes, not escapes or dots.
        end = maxBytes;
        while (end > 0 && isContinuation(text[end])) --end;
    }
    std::string out;
    for (size_t at = 0; at < end; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (isC1Control(text, at)) {
            // Consumes both bytes but prints the second, so U+0085 becomes \x85.
            appendEscaped(out, static_cast<unsigned char>(text[++at]));
        } else if (isControl(byte)) {
            appendEscaped(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return end < text.size() ? out + "..." : out;
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    writeLine(nullptr, line);
}

void androidLog(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string message = format(fmt, args);
    va_end(args);
    writeLine(tag, message);
}

void setLogSink(LogSink newSink) {
    // Waits for a line being delivered, so the old sink is no longer running once this returns.
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(newSink);
}

void setLogOutput(LogOutput newOutput) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    output() = newOutput ? newOutput : writeToStandardError;
}

}  // namespace engine
