/*
 * Turns parsed script commands into touches, keys, lifecycle events and frames of the running
 * game. play() reads one line, carries it out and only then reads the next, so commands can depend
 * on what earlier ones produced. Touches go through deliverTouch() to the engine's dispatcher, and
 * the driver then runs a frame. The engine's ended flag, shared by play() and drag(), stops both
 * early.
 */
#include "host/ScriptPlayer.h"

#include "bridge/DesktopBridge.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "host/DumpOutput.h"
#include "host/GameLaunch.h"
#include "host/KeyShortcuts.h"

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

// Without a running scene a press stops after the focus change and no touch begins.
void deliverTouch(Kind phase, const engine::Vec2& point) {
    engine::Engine& engine = engine::Engine::getInstance();
    engine::TouchDispatcher& touches = engine.getTouchDispatcher();
    switch (phase) {
        case Kind::Press:
            // The script's touches are the window's mouse: the keyboard's focus gives way.
            deliverPointerPress();
            if (engine::Scene* scene = engine.getRunningScene()) touches.touchBegan(scene, point);
            break;
        case Kind::Move:
            touches.touchMoved(point);
            break;
        case Kind::Release:
            touches.touchEnded(point);
            break;
        case Kind::Cancel:
            touches.touchCancelled(point);
            break;
        default:
            break;
    }
}

bool engineEnded() { return engine::Engine::getInstance().hasEnded(); }

}  // namespace

ScriptPlayer::Outcome ScriptPlayer::play(std::istream& lines, std::string& error) {
    std::string line;
    // Blank and comment lines are counted too, so an error gives the line's position in the whole
    // input.
    for (long number = 1; std::getline(lines, line); ++number) {
        ScriptCommand command;
        std::string problem;
        if (!parseScriptLine(line, command, problem)) {
            error = "script line " + std::to_string(number) + ": " + problem;
            return Outcome::BadLine;
        }
        if (command.kind == Kind::Quit) {
            // As the exit dialog's YES: the running scene is destroyed, so the table saves.
            engine::Engine::getInstance().end();
            return Outcome::Ended;
        }
        execute(command);
        // The frames a command runs can end the engine, so this is checked before another line is
        // read.
        if (engineEnded()) return Outcome::Ended;
    }
    return Outcome::Finished;
}

void ScriptPlayer::touchThenFrame(Kind phase, float x, float y) {
    deliverTouch(phase, {x, y});
    _driver.runFrames(1);
}

// Press, moves and release take a frame each: N steps run N + 2 frames unless the engine ends
// first. From 0,0 to 100,0 in 4 steps, the moves land at x = 25, 50, 75 and 100, and the release
// repeats 100.
void ScriptPlayer::drag(const ScriptCommand& command) {
    const engine::Vec2 from(command.points[0], command.points[1]);
    const engine::Vec2 to(command.points[2], command.points[3]);
    touchThenFrame(Kind::Press, from.x, from.y);
    // Counting from 1 skips the starting point, which the press has already covered. A count of 0
    // skips the loop and its division, leaving a press and a release.
    for (long step = 1; step <= command.count && !engineEnded(); ++step) {
        const engine::Vec2 at = from + (to - from) * (static_cast<float>(step) / command.count);
        touchThenFrame(Kind::Move, at.x, at.y);
    }
    if (!engineEnded()) touchThenFrame(Kind::Release, to.x, to.y);
}

void ScriptPlayer::execute(const ScriptCommand& command) {
    switch (command.kind) {
        case Kind::Nothing:
            break;
        case Kind::Wait:
            // Half a second becomes 30 frames.
            _driver.runFrames(framesForSeconds(command.seconds));
            break;
        case Kind::Frames:
            _driver.runFrames(command.count);
            break;
        case Kind::Tap:
            // Begins and ends within one frame, as a quick tap on a phone can.
            deliverTouch(Kind::Press, {command.points[0], command.points[1]});
            touchThenFrame(Kind::Release, command.points[0], command.points[1]);
            break;
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
        case Kind::Cancel:
            touchThenFrame(command.kind, command.points[0], command.points[1]);
            break;
        case Kind::Drag:
            drag(command);
            break;
        case Kind::Back:
            // No frame is run after this, unlike for key and wheel; a later wait or frames command
            // provides them.
            bridge::DesktopBridge::deliverBackKey();
            break;
        case Kind::Key:
            // As the window: full screen is the window's own, the rest the game's.
            deliverToGame(shortcutFor(command.key));
            _driver.runFrames(1);
            break;
        case Kind::Wheel:
            deliverWheel(static_cast<float>(command.seconds));
            _driver.runFrames(1);
            break;
        case Kind::Promo:
            bridge::DesktopBridge::deliverPromo(command.file, command.url);
            break;
        case Kind::Background:
            deliverLifecycle(true);
            break;
        case Kind::Foreground:
            deliverLifecycle(false);
            break;
        case Kind::Screenshot:
            _driver.saveScreenshot(command.file);
            break;
        case Kind::Dump:
            writeSceneDump(command.file);
            break;
        case Kind::Quit:
            break;  // handled by play()
    }
}

}  // namespace host
