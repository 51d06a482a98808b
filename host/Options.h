// The command line of `klondike`: what a run is asked to do. Parsing never
// exits by itself; main() prints the one-line error and exits with status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/Device.h"

namespace host {

struct HostOptions {
    bool headless = false;
    int frameWidth = 640;
    int frameHeight = 1136;
    bool frameGiven = false;                   // --frame: else the window's frame follows the window's size
    std::optional<engine::Language> language;  // unset: from LANG
    std::string dataDir;                       // empty: the mode's default
    std::string assetDir;                      // empty: the built asset folder
    std::optional<int64_t> now;                // headless clock start, whole seconds; unset: the real time
    std::string script;                        // FILE, "-" for standard input, empty for none
    std::optional<long> frames;
    std::string screenshot;
    std::string dump;  // FILE or "-"
    std::string rateUrl;
    std::string moreUrl;
    // --solve: decide deals instead of playing (see SolveCommand.h).
    bool solve = false;
    std::optional<int> draw;    // cards a draw, 1 or 3; unset: the game's default
    std::optional<long> deals;  // deals of consecutive seconds from --now
};

enum class ParseOutcome { Run, Help, Error };

// On Error, `error` names the problem in one line ("bad value for --frame: 10x").
ParseOutcome parseOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// The --help text.
std::string usageText();

}  // namespace host
