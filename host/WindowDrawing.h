// How the desktop window draws. Where the GPU is real, SDL's accelerated
// renderer draws every changed frame into the window. Where OpenGL is only a
// software rasteriser (llvmpipe, softpipe, swrast) or missing, the frame is
// drawn as the headless runner draws it, into a frame-sized surface, only
// what changed, and just those rectangles are scaled onto the window's own
// surface and shown. KLONDIKE_RENDERER=software or =accelerated forces a path.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "host/FrameSurface.h"

namespace host {

enum class DrawingPath { Accelerated, Software };

// The path for this display: KLONDIKE_RENDERER when set, else the accelerated
// one unless OpenGL's renderer is a software one or none can be made. Logs
// the choice in one line. Call with video initialised, before the window opens.
DrawingPath chooseDrawingPath();

// The question to OpenGL runs in a child process of ours (see WindowDrawing.cpp):
// main() asks first thing whether it is that child and, if so, lets it answer.
bool isOpenGlProbe();
[[noreturn]] void runOpenGlProbe();

// The software path: the frame surface and its presentation on the window.
class SoftwareWindow {
  public:
    // False (and a log line) when the frame surface or the window's surface cannot be made.
    bool open(SDL_Window* window, int frameWidth, int frameHeight);
    // The frame at another size; its renderer is then another one. False (and a log line) when it fails.
    bool resizeFrame(int frameWidth, int frameHeight);
    // The size in pixels of the window's surface, which the frame fills when it follows the window.
    SDL_Point windowPixels() const;
    engine::Renderer* renderer() const { return _frame.renderer(); }
    FrameSurface& frame() { return _frame; }
    // The window's pixels are gone or rescaled: the next frame is drawn and shown whole.
    void invalidate();
    // A window point (as SDL reports the mouse) in frame pixels.
    SDL_Point windowToFrame(int x, int y) const;

  private:
    struct Mapping {
        double scale = 1;
        double x = 0, y = 0;  // the frame's top-left corner in window pixels
    };
    void present(const std::vector<SDL_Rect>& drawn);
    Mapping mappingFor(const SDL_Surface* windowSurface) const;
    // Fills `area` of the window (inside the frame's place) from the frame.
    void scaleOntoWindow(SDL_Surface* windowSurface, const Mapping& mapping, const SDL_Rect& area);

    SDL_Window* _window = nullptr;
    FrameSurface _frame;
    bool _whole = true;
    std::vector<SDL_Rect> _shown;  // reused: the window rectangles of a frame
    std::vector<int> _columns;     // reused: the frame column under each window column of a rectangle
    std::vector<Uint32> _row;      // reused: a row on its way to a window of another pixel format
};

}  // namespace host
