// One line of a script, parsed. The language: one command a line, '#' starts
// a comment (at the start of a word, so a link may hold a '#'), coordinates in
// design points:
//   wait S | frames N | tap X Y | press X Y | move X Y | release X Y | cancel X Y
//   drag X1 Y1 X2 Y2 [STEPS] | back | key NAME | wheel DY | promo FILE URL
//   background | foreground | screenshot FILE.png | dump FILE.json | dump - | quit
// docs/script.md describes each.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace host {

struct ScriptCommand {
    enum class Kind {
        Nothing,  // blank or comment
        Wait,
        Frames,
        Tap,
        Press,
        Move,
        Release,
        Cancel,
        Drag,
        Back,
        Key,
        Wheel,
        Promo,
        Background,
        Foreground,
        Screenshot,
        Dump,
        Quit,
    };
    Kind kind = Kind::Nothing;
    std::vector<float> points;  // x, y pairs of touch commands
    double seconds = 0;         // wait; wheel notches
    SDL_Keysym key{};           // key
    long count = 0;             // frames, drag steps
    std::string file;           // promo, screenshot, dump
    std::string url;            // promo
};

// A script replays an hour of virtual time at most in one command: more is a
// typo that would run without end (and frames are counted in a long).
constexpr double kMaxWaitSeconds = 3600;
constexpr long kMaxFrames = 216000;  // the same hour at 60 frames a second

// Outside input (a word, a value, a path) as an error line shows it: control
// characters escaped, cut after 60 bytes.
std::string shown(const std::string& text);

// A number of frames: plain digits, 0 to kMaxFrames.
bool parseFrameCount(const std::string& text, long& value);

// False with `error` naming the problem (without the line number) for a bad line.
bool parseScriptLine(const std::string& line, ScriptCommand& command, std::string& error);

// Frames of 1/60 s that cover S seconds (at least S, so `wait 0.01` runs one frame).
long framesForSeconds(double seconds);

}  // namespace host
