// A picture of the device's frame: an ARGB8888 surface of the frame size (the
// pictures' own format, which SDL blends fastest) with SDL's software renderer
// and an engine Renderer over it that draws only what changed. The headless
// runner draws every frame here, and so does the window where OpenGL renders
// in software (WindowDrawing.h); the accelerated window draws here only for
// screenshots, so all give the same picture at the frame's size. Owns all three.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SdlHandle.h"

namespace host {

class FrameSurface {
  public:
    FrameSurface() = default;
    ~FrameSurface();
    FrameSurface(const FrameSurface&) = delete;
    FrameSurface& operator=(const FrameSurface&) = delete;

    // False (and a log line) when SDL cannot make the surface or renderer. Called again, it makes them
    // anew at the new size (the pictures' textures are made again too).
    bool create(int width, int height);
    engine::Renderer* renderer() const { return _renderer.get(); }
    SDL_Surface* surface() const { return _surface.get(); }
    // Draws the running scene into the surface now.
    void drawRunningScene();
    // Writes what was last drawn as PNG; false (and a log line) when it fails.
    bool savePng(const std::string& path) const;

  private:
    // Released in reverse: the drawing over the SDL renderer, the renderer, its surface.
    engine::SdlHandle<SDL_Surface> _surface;
    engine::SdlHandle<SDL_Renderer> _sdlRenderer;
    std::unique_ptr<engine::Renderer> _renderer;
};

}  // namespace host
