/*
 * Parses one line of a script into a ScriptCommand without running it. The line is cut into words,
 * the first word picks a shape from a table, the number of arguments is checked against that
 * shape, and only then are the arguments read by kind. Because of that order the readers index the
 * words without checking their number. The frame-count parser and the quoting of bad text serve
 * the command line as well.
 */
#include "host/ScriptCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "host/KeyNames.h"

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

constexpr double kFramesPerSecond = 60;
constexpr long kDefaultDragSteps = 10;
constexpr double kMaxWheelNotches = 1000;

// A "#" starts a comment only at the beginning of a word, so "promo a.png x#y" keeps its link
// whole. Words are split at white space and there is no quoting, so a file name cannot contain a
// space.
std::vector<std::string> wordsBeforeComment(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word && word[0] != '#') words.push_back(word);
    return words;
}

// strtod also takes "inf" and "nan", which the last test refuses; "1e400" is caught by errno and
// "12px" by the end pointer.
bool parseReal(const std::string& text, double& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && *end == '\0' && std::isfinite(value);
}

// "bad number of frames '-5' (0 to 216000)".
std::string badNumber(const char* what, const std::string& word, long low, long high) {
    return std::string("bad number of ") + what + " '" + shown(word) + "' (" + std::to_string(low) + " to " +
           std::to_string(high) + ")";
}

// The counts leave out the command word itself; the usage text is what the error message shows
// when they don't fit.
struct Shape {
    Kind kind;
    size_t minArguments;
    size_t maxArguments;
    const char* usage;
};

// These limits protect parseArguments: a kind that reads words[2] must have a minimum of at least
// 2 here.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> table = {
        {"wait", {Kind::Wait, 1, 1, "wait S"}},
        {"frames", {Kind::Frames, 1, 1, "frames N"}},
        {"tap", {Kind::Tap, 2, 2, "tap X Y"}},
        {"press", {Kind::Press, 2, 2, "press X Y"}},
        {"move", {Kind::Move, 2, 2, "move X Y"}},
        {"release", {Kind::Release, 2, 2, "release X Y"}},
        {"cancel", {Kind::Cancel, 2, 2, "cancel X Y"}},
        {"drag", {Kind::Drag, 4, 5, "drag X1 Y1 X2 Y2 [STEPS]"}},
        {"back", {Kind::Back, 0, 0, "back"}},
        {"key", {Kind::Key, 1, 1, "key NAME"}},
        {"wheel", {Kind::Wheel, 1, 1, "wheel DY"}},
        {"promo", {Kind::Promo, 2, 2, "promo FILE URL"}},
        {"background", {Kind::Background, 0, 0, "background"}},
        {"foreground", {Kind::Foreground, 0, 0, "foreground"}},
        {"screenshot", {Kind::Screenshot, 1, 1, "screenshot FILE.png"}},
        {"dump", {Kind::Dump, 1, 1, "dump FILE.json|-"}},
        {"quit", {Kind::Quit, 0, 0, "quit"}},
    };
    return table;
}

// Reads words 1 to count, since word 0 is the command, and appends them in the order typed: x, y
// and, for a drag, the end's x and y.
bool parsePoints(const std::vector<std::string>& words, size_t count, ScriptCommand& command,
                 std::string& error) {
    for (size_t index = 1; index <= count; ++index) {
        double value = 0;
        if (!parseReal(words[index], value)) {
            error = "bad coordinate '" + shown(words[index]) + "'";
            return false;
        }
        command.points.push_back(static_cast<float>(value));
    }
    return true;
}

bool parseArguments(const std::vector<std::string>& words, ScriptCommand& command, std::string& error) {
    switch (command.kind) {
        case Kind::Wait:
            // The range is checked here so that the later conversion to a whole number of frames
            // stays small.
            if (!parseReal(words[1], command.seconds) || command.seconds < 0 ||
                command.seconds > kMaxWaitSeconds) {
                error = badNumber("seconds", words[1], 0, static_cast<long>(kMaxWaitSeconds));
                return false;
            }
            return true;
        case Kind::Frames:
            if (!parseFrameCount(words[1], command.count)) {
                error = badNumber("frames", words[1], 0, kMaxFrames);
                return false;
            }
            return true;
        case Kind::Tap:
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
        case Kind::Cancel:
            return parsePoints(words, 2, command, error);
        case Kind::Drag:
            if (!parsePoints(words, 4, command, error)) return false;
            command.count = kDefaultDragSteps;
            // Six words are the command, four coordinates and the optional STEPS. "drag 1 2 3 4"
            // keeps the default of 10, a fifth argument of 5 replaces it, and 0 is refused
            // although parseFrameCount accepts it.
            if (words.size() == 6 && (!parseFrameCount(words[5], command.count) || command.count < 1)) {
                error = badNumber("steps", words[5], 1, kMaxFrames);
                return false;
            }
            return true;
        case Kind::Key:
            if (!parseKeyName(words[1], command.key)) {
                error = "unknown key '" + shown(words[1]) + "'";
                return false;
            }
            return true;
        case Kind::Wheel:
            // More notches than a page of text holds only scroll to its end.
            if (!parseReal(words[1], command.seconds) || std::fabs(command.seconds) > kMaxWheelNotches) {
                error = badNumber("wheel notches", words[1], -static_cast<long>(kMaxWheelNotches),
                                  static_cast<long>(kMaxWheelNotches));
                return false;
            }
            return true;
        case Kind::Promo:
            command.file = words[1];
            command.url = words[2];
            return true;
        case Kind::Screenshot:
        case Kind::Dump:
            command.file = words[1];
            return true;
        // Back, background, foreground and quit have no arguments to read.
        default:
            return true;
    }
}

}  // namespace

// Command-line errors quote the user's text through this too, so both kinds of message treat it
// alike.
std::string shown(const std::string& text) { return engine::printable(text, 60); }

// Takes 0 to kMaxFrames in plain digits; callers that need at least 1 check that themselves.
bool parseFrameCount(const std::string& text, long& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value <= kMaxFrames;
}

bool parseScriptLine(const std::string& line, ScriptCommand& command, std::string& error) {
    // Starts afresh, so a command object reused from line to line keeps no points or file name
    // from the one before.
    command = ScriptCommand();
    const std::vector<std::string> words = wordsBeforeComment(line);
    // A blank or comment-only line is no error: it succeeds and leaves the command in its default
    // state.
    if (words.empty()) return true;
    const auto shape = shapes().find(words[0]);
    if (shape == shapes().end()) {
        error = "unknown command '" + shown(words[0]) + "'";
        return false;
    }
    const size_t arguments = words.size() - 1;
    // "drag 1 2 3" has three arguments where at least four are needed, so the error shows the drag
    // usage.
    if (arguments < shape->second.minArguments || arguments > shape->second.maxArguments) {
        error = std::string("expected '") + shape->second.usage + "'";
        return false;
    }
    command.kind = shape->second.kind;
    return parseArguments(words, command, error);
}

long framesForSeconds(double seconds) {
    // The small allowance keeps "wait 0.5" at 30 frames despite rounding in the product.
    return static_cast<long>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

}  // namespace host
