// The desktop host: a resizable window showing the device's frame, letterboxed.
// Without --frame the frame is the window's own size in pixels and follows it
// when it is resized, so the table is drawn sharp at any size and on high-DPI
// screens; with --frame the frame is scaled to fit the window. Frames in real
// time at the engine's frame interval, sleeping until the next frame or an
// event when nothing changes. The left mouse button is the finger, the keys
// are those of host/KeyShortcuts (F11 toggles full screen); minimising sends
// the game to the background. The window comes back where the player left it
// (host/WindowPlacement). Owns the SDL window, its renderer and the engine
// Renderer over it.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlHandle.h"
#include "host/FrameDriver.h"
#include "host/FrameSurface.h"
#include "host/Options.h"
#include "host/WindowDrawing.h"
#include "host/WindowPlacement.h"

namespace host {

class DesktopWindow : public FrameDriver {
  public:
    DesktopWindow() = default;
    ~DesktopWindow() override;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Before the game launches, after connectToDisplay: real clock, window, renderer, sound. Without
    // --frame, the frame is the window's size in pixels: written into `options` for the launch.
    // False (and a log line) when it fails.
    bool open(HostOptions& options, const std::string& dataDir);

    void runFrames(long count) override;
    // Runs until the window is closed or the game ends the engine.
    void runUntilClosed();
    // At the frame's size, whatever the window's size.
    void saveScreenshot(const std::string& path) override;

  private:
    // The accelerated renderer or the software path (WindowDrawing.h); false when neither works.
    bool openDrawing();
    void waitForNextFrame();
    // True when the frame was drawn.
    bool stepOneFrame();
    void restUntilNeeded();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    // Without --frame: the frame takes the window's new size in pixels.
    void followWindowSize();
    void handleMouseButton(const SDL_MouseButtonEvent& event, bool down);
    void handleKey(const SDL_KeyboardEvent& event);
    // Where the window opens: as the player left it when that is still on a screen, else centred.
    SDL_Rect initialPlacement() const;
    void setWindowIcon();
    // Kept while the window is a plain window: a full-screen or maximised size is no size to come back to.
    void rememberPlacement();
    // Full screen as the window manager gives it, or without one the window's own cover of the screen.
    void toggleFullScreen();
    void coverScreen();
    void uncoverScreen();
    // A frame pixel (as SDL reports the mouse through the logical size) in design points;
    // false when it lies outside the design area.
    bool frameToDesign(int x, int y, engine::Vec2& designPoint) const;

    engine::SdlHandle<SDL_Window> _window;
    engine::SdlHandle<SDL_Renderer> _sdlRenderer;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<FrameSurface> _shots;       // made on the first screenshot
    std::unique_ptr<SoftwareWindow> _software;  // the software path, else the SDL renderer above
    int _frameWidth = 0, _frameHeight = 0;
    std::string _dataDir;
    std::optional<WindowPlacement> _placement;  // as read at start, then as last written
    bool _frameFollowsWindow = false;           // no --frame
    bool _resized = false;                      // since the last frame
    bool _touching = false;
    bool _minimised = false;
    bool _coveringScreen = false;  // full screen without a window manager
    SDL_Rect _uncovered{};         // the window's place before it covered the screen
    Uint64 _lastFrame = 0;
    Uint64 _nextFrame = 0;
};

}  // namespace host
