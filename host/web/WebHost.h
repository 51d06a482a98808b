// The web host: the game in a page's canvas. The canvas fills the page's
// viewport at the device's pixel density; the frame is the canvas's pixels,
// drawn as the headless runner draws (into a frame-sized software surface,
// only what changed) and put onto the canvas rectangle by rectangle. The frame
// loop is the browser's (requestAnimationFrame) on the real clock. One finger
// (a second one is ignored), the left mouse button and the desktop's keys are
// the input; the page hidden or closed is the game's background, shown again
// its foreground. Input waits while the store's last commit is being copied to
// IndexedDB, so no input acts on a state that a closed page would lose.
//
// Given a start time (?now=SECONDS, as the headless runner's --now) the clock
// is virtual and every frame steps exactly the headless runner's frame, and
// the page keeps the input it delivered, frame by frame (Module.playedInput:
// {frame, phase, x, y} in design points), so a test can play the same in the
// headless runner and compare the pictures.
// One instance, made by main() and never destroyed (the page ends it).
#pragma once

#include <SDL.h>
#include <emscripten/html5.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "host/FrameSurface.h"
#include "host/Options.h"

namespace host {

class WebHost {
  public:
    // Sizes the canvas, makes the frame surface, installs the real clock, sound and the
    // browser's event handlers. False (and a log line) when the surface cannot be made.
    bool prepare(const HostOptions& options);
    // The frame size the game launches with (the canvas's pixels).
    int frameWidth() const { return _frameWidth; }
    int frameHeight() const { return _frameHeight; }
    // Hands the frame loop to the browser; returns at once.
    void run();

  private:
    enum class Phase { Began, Moved, Ended, Cancelled, Key };
    struct InputEvent {
        Phase phase;
        engine::Vec2 pixel;  // a touch's place in frame pixels, top-left origin
        SDL_Keysym key;      // a key's
    };

    void frame();
    void handleInput();
    void deliver(const InputEvent& event);
    void notePlayed(const char* phase, const engine::Vec2& point) const;
    void queueTouch(Phase phase, double cssX, double cssY);
    bool fitCanvas();  // true when the canvas's pixel size changed
    bool makeSurface();
    void present(const std::vector<SDL_Rect>& drawn);
    void setBackground(bool background);

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    static void onPageHide(void* self);

    std::unique_ptr<FrameSurface> _surface;
    std::vector<uint32_t> _rgba;  // reused: one rectangle in the canvas's byte order
    int _frameWidth = 0, _frameHeight = 0;
    double _pixelsPerCssPixel = 1;
    std::deque<InputEvent> _input;
    long _finger = -1;  // the touch identifier of the finger playing, -1 for none
    bool _mouseDown = false;
    bool _touching = false;  // the engine has a touch begun and not yet ended
    bool _background = false;
    double _lastFrameMs = 0;
    bool _virtualFrames = false;  // ?now= given: frames of exactly the headless runner's time
    long _frames = 0;
};

}  // namespace host
