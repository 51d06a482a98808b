/*
 * Reads the command line from left to right into HostOptions. Plain flags are handled in the loop
 * itself, while an option with a value is looked up in a table whose handler checks the text and
 * stores the result. Rules that involve two options are checked after the loop, so their order on
 * the command line doesn't matter. Fields are filled along the way, so after an error the options
 * may be partly set.
 */
#include "host/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>

#include "host/ScriptCommand.h"

namespace host {

namespace {

// Frames larger than this are a typo, not a device.
constexpr long kMaxFrameSide = 16384;
// More deals than this would run for days.
constexpr long kMaxDeals = 10'000'000;

// The first character must be a digit because strtol would also take leading spaces and a sign.
// Text left over ("10x") is caught by the end pointer, and a number too large for long by errno.
bool parseWholeNumber(const std::string& text, long& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool parseFrame(const std::string& text, HostOptions& options) {
    const auto cross = text.find('x');
    if (cross == std::string::npos) return false;
    long width = 0, height = 0;
    // Splitting at the first "x" leaves the rest to the number parser: "10x" fails on an empty
    // height, and "10x20x30" on the height "20x30".
    if (!parseWholeNumber(text.substr(0, cross), width) ||
        !parseWholeNumber(text.substr(cross + 1), height)) {
        return false;
    }
    // Both sides are checked before anything is stored, so a bad frame leaves the previous size
    // and frameGiven as they were.
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
    options.frameWidth = static_cast<int>(width);
    options.frameHeight = static_cast<int>(height);
    options.frameGiven = true;
    return true;
}

// The latest calendar second --now takes: the last of the year 9999.
constexpr int64_t kLatestNow = 253'402'300'799;

// Whole seconds since the epoch, plain digits, 0 to kLatestNow.
bool parseCalendarSeconds(const std::string& text, int64_t& value) {
    // Twelve digits is the length of kLatestNow, and even twelve nines fit easily in 64 bits, so
    // the sum below cannot overflow. Longer text is refused even if it only has extra leading
    // zeros.
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= kLatestNow;
}

// Each option with a value: returns false when the value is bad.
using ValueHandler = std::function<bool(const std::string& value, HostOptions& options)>;

// The field is overwritten even by an empty value; the false return then makes parseOptions stop
// with an error.
bool nonEmpty(const std::string& value, std::string& field) {
    field = value;
    return !value.empty();
}

// Built once, on the first call. A new option with a value needs an entry here and a line in
// usageText(); the parsing loop stays as it is.
const std::map<std::string, ValueHandler>& valueOptions() {
    static const std::map<std::string, ValueHandler> handlers = {
        {"--frame", [](const std::string& v, HostOptions& o) { return parseFrame(v, o); }},
        {"--lang",
         [](const std::string& v, HostOptions& o) {
             // Only the exact lower-case codes count: "EN" or "en_US" leaves the language alone
             // and is reported as a bad value.
             if (v == "en") o.language = engine::Language::English;
             if (v == "zh") o.language = engine::Language::Chinese;
             return v == "en" || v == "zh";
         }},
        {"--data-dir", [](const std::string& v, HostOptions& o) { return nonEmpty(v, o.dataDir); }},
        {"--assets", [](const std::string& v, HostOptions& o) { return nonEmpty(v, o.assetDir); }},
        {"--now",
         [](const std::string& v, HostOptions& o) {
             // Parsed into a local first, so the option stays unset when the text is bad.
             int64_t seconds = 0;
             if (!parseCalendarSeconds(v, seconds)) return false;
             o.now = seconds;
             return true;
         }},
        {"--script", [](const std::string& v, HostOptions& o) { return nonEmpty(v, o.script); }},
        {"--frames",
         [](const std::string& v, HostOptions& o) {
             long count = 0;
             // Shares the script's frame parser and its upper limit. Zero is accepted here, while
             // --deals needs at least 1.
             if (!parseFrameCount(v, count)) return false;
             o.frames = count;
             return true;
         }},
        {"--screenshot", [](const std::string& v, HostOptions& o) { return nonEmpty(v, o.screenshot); }},
        {"--dump", [](const std::string& v, HostOptions& o) { return nonEmpty(v, o.dump); }},
        {"--draw",
         [](const std::string& v, HostOptions& o) {
             if (v == "1" || v == "3") o.draw = v == "1" ? 1 : 3;
             return v == "1" || v == "3";
         }},
        {"--deals",
         [](const std::string& v, HostOptions& o) {
             long count = 0;
             if (!parseWholeNumber(v, count) || count < 1 || count > kMaxDeals) return false;
             o.deals = count;
             return true;
         }},
        // An empty link is allowed: the request is then only logged.
        {"--rate-url", [](const std::string& v, HostOptions& o) { return o.rateUrl = v, true; }},
        {"--more-url", [](const std::string& v, HostOptions& o) { return o.moreUrl = v, true; }},
    };
    return handlers;
}

}  // namespace

// Starts at 1 to skip the program's name. When an option is repeated, the last value wins, because
// each handler overwrites its field.
ParseOutcome parseOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        std::string value;
        bool hasInlineValue = false;
        // Only arguments that begin with "--" are split, and only at the first "=":
        // "--more-url=a?b=c" gives the value "a?b=c".
        if (const auto equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
            hasInlineValue = true;
        }
        if (argument == "--help" || argument == "-h" || argument == "--headless" || argument == "--solve") {
            // Without this check "--headless=no" would quietly turn headless on.
            if (hasInlineValue) {
                error = argument + " takes no value";
                return ParseOutcome::Error;
            }
            if (argument == "--headless") {
                options.headless = true;
            } else if (argument == "--solve") {
                options.solve = true;
            } else {
                // Help ends the parsing at once: later arguments are not read, but a mistake
                // before it has already been reported.
                return ParseOutcome::Help;
            }
            continue;
        }
        const auto handler = valueOptions().find(argument);
        if (handler == valueOptions().end()) {
            // Quotes the argument as it was typed, since the copy in `argument` may have lost its
            // "=value" part.
            error = (argument.rfind('-', 0) == 0 ? "unknown option: " : "unexpected argument: ") +
                    shown(argv[index]);
            return ParseOutcome::Error;
        }
        if (!hasInlineValue) {
            if (index + 1 >= argc) {
                error = "missing value for " + argument;
                return ParseOutcome::Error;
            }
            // The next argument is taken whatever it looks like, which lets "--script -" name
            // standard input. It also means "--lang --solve" reads "--solve" as the language and
            // fails as a bad value.
            value = argv[++index];
        }
        if (!handler->second(value, options)) {
            error = "bad value for " + argument + ": " + shown(value);
            return ParseOutcome::Error;
        }
    }
    // Both fields are optionals, so this asks whether they were given, not what they hold. If both
    // were, the message names --draw.
    if (!options.solve && (options.draw || options.deals)) {
        error = std::string(options.draw ? "--draw" : "--deals") + " goes with --solve";
        return ParseOutcome::Error;
    }
    if (options.deals && !options.dataDir.empty()) {
        error = "--deals solves new deals, not the game in --data-dir";
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

// Only the frame limit is filled in from its constant. The default frame size, the latest --now
// and the script commands are written out by hand, so a change to HostOptions, kLatestNow or the
// command table has to be repeated here.
std::string usageText() {
    return "usage: klondike [options]\n"
           "  --headless             no window: run on a virtual clock (scripts, dumps, screenshots)\n"
           "  --frame WxH            the device's frame in pixels (headless default 640x1136;\n"
           "                         the window's default: its own size in pixels, as it changes)\n"
           "  --lang en|zh           device language (default from LANG)\n"
           "  --data-dir DIR         where the store and pictures are kept\n"
           "                         (window: $XDG_DATA_HOME/klondike/ or ~/.local/share/klondike/;\n"
           "                          headless: a fresh temporary folder removed at exit)\n"
           "  --assets DIR           the asset folder (default the built one)\n"
           "  --now SECONDS          headless: the virtual wall clock's start, whole seconds since 1970\n"
           "                         from 0 to 253402300799 (the end of the year 9999; default the real "
           "time)\n"
           "  --script FILE|-        run a script of commands (- reads standard input as lines arrive)\n"
           "  --frames N             run N more frames after the script, then stop (at most " +
           std::to_string(kMaxFrames) +
           ")\n"
           "  --screenshot FILE.png  at the end, save the frame as PNG\n"
           "  --dump FILE.json|-     at the end, write the scene dump (- for standard output)\n"
           "  --rate-url URL         the link the rate button opens\n"
           "  --more-url URL         the link the more-games button opens\n"
           "  --solve                decide the deal a fresh data folder gets at --now (or the game\n"
           "                         saved in --data-dir) and print whether it can be won\n"
           "  --draw 1|3             with --solve: cards a draw (default 1; a saved game's own mode)\n"
           "  --deals N              with --solve: the deals of N consecutive seconds, and a summary\n"
           "  --help                 this text\n"
           "Script commands, one a line (# starts a comment; coordinates in design points):\n"
           "  wait S | frames N | tap X Y | press X Y | move X Y | release X Y | cancel X Y\n"
           "  drag X1 Y1 X2 Y2 [STEPS] | back | key NAME | wheel DY | promo FILE URL\n"
           "  background | foreground | screenshot FILE.png | dump FILE.json | dump - | quit\n"
           "(docs/script.md describes each, and the dump)\n";
}

}  // namespace host
