#include "host/DesktopWindow.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/scene/FrameDirty.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "host/DisplayConnection.h"
#include "host/GameFiles.h"
#include "host/GameLaunch.h"
#include "host/KeyShortcuts.h"

namespace host {

namespace {

// The window takes at most this share of the usable display.
constexpr double kScreenShare = 0.9;
// A window kept from the last run opens there only when this much of it (in points, each way) is on a screen.
constexpr int kVisibleToTakeHold = 64;

SDL_Point windowSizeFor(int frameWidth, int frameHeight) {
    SDL_Rect usable{0, 0, frameWidth, frameHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {frameWidth, frameHeight};
    const double scale =
        std::min(kScreenShare * usable.h / frameHeight, kScreenShare * usable.w / frameWidth);
    // Truncated, so the window never passes the share (rounding 921.6 up would).
    return {std::max(1, static_cast<int>(frameWidth * scale)),
            std::max(1, static_cast<int>(frameHeight * scale))};
}

Uint64 ticksFor(double seconds) {
    return static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
}

}  // namespace

DesktopWindow::~DesktopWindow() {
    _shots.reset();
    _software.reset();
    _renderer.reset();
    // The window and its renderer go before the video subsystem does.
    _sdlRenderer.reset();
    _window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::open(HostOptions& options, const std::string& dataDir) {
    engine::Clock::useReal();
    _frameWidth = options.frameWidth;
    _frameHeight = options.frameHeight;
    _frameFollowsWindow = !options.frameGiven;
    _dataDir = dataDir;
    _placement = readWindowPlacement(_dataDir);
    const SDL_Rect place = initialPlacement();
    _window.reset(SDL_CreateWindow(gameTitle(), place.x, place.y, place.w, place.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!_window) {
        engine::log("klondike: cannot open a window (%s)", SDL_GetError());
        return false;
    }
    setWindowIcon();
    whenDisplayIsLost([] { deliverLifecycle(true); });
    if (_frameFollowsWindow) {
        // The window's size (in pixels, more than its points on a high-DPI screen) is the device's frame.
        SDL_GetWindowSizeInPixels(_window.get(), &_frameWidth, &_frameHeight);
        options.frameWidth = _frameWidth;
        options.frameHeight = _frameHeight;
    }
    if (!openDrawing()) return false;
    engine::AudioPlayer::setInstance(engine::createSdlAudioPlayer());
    return true;
}

bool DesktopWindow::openDrawing() {
    if (chooseDrawingPath() == DrawingPath::Software) {
        _software = std::make_unique<SoftwareWindow>();
        if (_software->open(_window.get(), _frameWidth, _frameHeight)) {
            engine::Engine::getInstance().setRenderer(_software->renderer());
            return true;
        }
        _software.reset();
    }
    // Pictures are scaled to the window: smooth them.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // No vsync: the loop paces itself at the engine's frame interval and sleeps in between.
    _sdlRenderer.reset(SDL_CreateRenderer(_window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!_sdlRenderer) {
        engine::log("klondike: no accelerated renderer (%s); drawing in software", SDL_GetError());
        _sdlRenderer.reset(SDL_CreateRenderer(_window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!_sdlRenderer) {
        engine::log("klondike: cannot draw in the window (%s)", SDL_GetError());
        return false;
    }
    // The frame is letterboxed into the renderer's output, which on a high-DPI
    // screen has more pixels than the window has points; SDL then reports the
    // mouse in frame pixels.
    SDL_RenderSetLogicalSize(_sdlRenderer.get(), _frameWidth, _frameHeight);
    _renderer = std::make_unique<engine::Renderer>(_sdlRenderer.get());
    engine::Engine::getInstance().setRenderer(_renderer.get());
    return true;
}

void DesktopWindow::runFrames(long count) {
    engine::Engine& engine = engine::Engine::getInstance();
    for (long frame = 0; frame < count && !engine.hasEnded(); ++frame) {
        waitForNextFrame();
        if (!engine.hasEnded()) stepOneFrame();
    }
}

void DesktopWindow::runUntilClosed() {
    engine::Engine& engine = engine::Engine::getInstance();
    while (!engine.hasEnded()) {
        waitForNextFrame();
        if (engine.hasEnded()) break;
        if (!stepOneFrame()) restUntilNeeded();
    }
}

// A frame that drew nothing, with nothing moving and no touch held, is followed by
// as many more until an event comes or a timer is due: the loop sleeps until then
// instead of waking at every frame. The polls that look at the table every frame
// (the win check, the ticker of requests from other threads) have nothing new to
// see until an event or a timer changes something.
void DesktopWindow::restUntilNeeded() {
    engine::Engine& engine = engine::Engine::getInstance();
    if (_touching || _resized || engine.getActionManager().hasActions() || engine::isFrameDirty()) return;
    // Writes kept while another process held the store go in on the next frames, not after a rest.
    if (!engine::KeyValueStore::getInstance().flushPendingWrites()) return;
    const double interval = engine.getAnimationInterval();
    const double rest = engine.getScheduler().secondsUntilNextFiring(static_cast<float>(interval * 1.5));
    if (rest <= interval) return;
    SDL_Event event;
    constexpr double kLongestWaitSeconds = 3600;  // SDL takes milliseconds as an int
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(std::min(rest, kLongestWaitSeconds) * 1000))))
        handleEvent(event);
    // The next frame comes at once, its time the whole rest, so the timers see all of it.
    _nextFrame = SDL_GetPerformanceCounter();
}

void DesktopWindow::waitForNextFrame() {
    // Frame time starts with the first frame, not before the game's launch.
    if (_nextFrame == 0) _lastFrame = _nextFrame = SDL_GetPerformanceCounter();
    SDL_Event event;
    for (;;) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= _nextFrame || engine::Engine::getInstance().hasEnded()) break;
        const double secondsLeft =
            static_cast<double>(_nextFrame - now) / static_cast<double>(SDL_GetPerformanceFrequency());
        const int milliseconds = std::max(1, static_cast<int>(std::ceil(secondsLeft * 1000)));
        if (SDL_WaitEventTimeout(&event, milliseconds)) handleEvent(event);
    }
    while (SDL_PollEvent(&event)) handleEvent(event);
}

bool DesktopWindow::stepOneFrame() {
    engine::Engine& engine = engine::Engine::getInstance();
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt =
        static_cast<double>(now - _lastFrame) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastFrame = now;
    _nextFrame += ticksFor(engine.getAnimationInterval());
    // After a stall (a window drag, a debugger) the loop starts afresh rather than racing to catch up.
    if (_nextFrame < now) _nextFrame = now + ticksFor(engine.getAnimationInterval());
    if (_resized && _frameFollowsWindow) followWindowSize();
    _resized = false;
    return engine.stepFrame(static_cast<float>(dt));
}

void DesktopWindow::handleEvent(const SDL_Event& event) {
    engine::Engine& engine = engine::Engine::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            // As the exit dialog's YES: the running scene is destroyed, so the table saves.
            if (!engine.hasEnded()) engine.end();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
            handleKey(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            deliverWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                         : event.wheel.preciseY);
            break;
        case SDL_MOUSEMOTION:
            if (_touching) {
                engine::Vec2 point;
                frameToDesign(event.motion.x, event.motion.y, point);
                engine.getTouchDispatcher().touchMoved(point);
            }
            break;
        default:
            break;
    }
}

void DesktopWindow::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!_minimised) deliverLifecycle(true);
            _minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (_minimised) deliverLifecycle(false);
            _minimised = false;
            if (_software) _software->invalidate();
            engine::markFrameDirty();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rememberPlacement();
            _resized = true;  // the frame follows once per frame, however many sizes the window went through
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's pixels are gone or rescaled: draw the frame again although the scene did not
            // change.
            if (_software) _software->invalidate();
            engine::markFrameDirty();
            break;
        case SDL_WINDOWEVENT_MOVED:
            rememberPlacement();
            break;
        default:
            break;
    }
}

// The design area is laid out again in the new frame, at the pictures' and the text's density for it.
void DesktopWindow::followWindowSize() {
    SDL_Point pixels{0, 0};
    if (_software) {
        pixels = _software->windowPixels();
    } else {
        SDL_GetRendererOutputSize(_sdlRenderer.get(), &pixels.x, &pixels.y);
    }
    if (pixels.x <= 0 || pixels.y <= 0 || (pixels.x == _frameWidth && pixels.y == _frameHeight)) return;
    engine::Engine& engine = engine::Engine::getInstance();
    if (_software) {
        if (!_software->resizeFrame(pixels.x, pixels.y)) return;  // the old frame stays, scaled
        engine.setRenderer(_software->renderer());
    } else {
        SDL_RenderSetLogicalSize(_sdlRenderer.get(), pixels.x, pixels.y);
        _renderer->invalidate();
    }
    _frameWidth = pixels.x;
    _frameHeight = pixels.y;
    if (engine::View* view = engine.getView())
        view->setFrameSize(engine::Size(float(_frameWidth), float(_frameHeight)));
    engine::markFrameDirty();
}

void DesktopWindow::handleMouseButton(const SDL_MouseButtonEvent& event, bool down) {
    if (event.button != SDL_BUTTON_LEFT) return;
    engine::Engine& engine = engine::Engine::getInstance();
    engine::Vec2 point;
    const bool inDesignArea = frameToDesign(event.x, event.y, point);
    if (down) {
        deliverPointerPress();
        engine::Scene* scene = engine.getRunningScene();
        if (_touching || !inDesignArea || !scene) return;  // a press in the bars is no touch
        _touching = true;
        // The touch goes on when the pointer leaves the window; a release out there ends it.
        SDL_CaptureMouse(SDL_TRUE);
        engine.getTouchDispatcher().touchBegan(scene, point);
    } else if (_touching) {
        _touching = false;
        SDL_CaptureMouse(SDL_FALSE);
        engine.getTouchDispatcher().touchEnded(point);
    }
}

void DesktopWindow::handleKey(const SDL_KeyboardEvent& event) {
    const Shortcut shortcut = shortcutFor(event.keysym);
    if (event.repeat && !repeatsWhenHeld(shortcut)) return;  // a held key acts once
    if (shortcut == Shortcut::FullScreen) {
        toggleFullScreen();
    } else if (shortcut != Shortcut::None) {
        deliverToGame(shortcut);
    }
}

SDL_Rect DesktopWindow::initialPlacement() const {
    // A frame that follows the window fits any size the window was left at; another only its own.
    const bool fits = _placement && (_frameFollowsWindow || (_placement->frameWidth == _frameWidth &&
                                                             _placement->frameHeight == _frameHeight));
    if (fits) {
        const SDL_Rect kept{_placement->x, _placement->y, _placement->width, _placement->height};
        // Still on a screen (a monitor may have gone since): enough of it shows to take hold of.
        for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
            SDL_Rect bounds, shown;
            if (SDL_GetDisplayUsableBounds(display, &bounds) == 0 &&
                SDL_IntersectRect(&kept, &bounds, &shown) && shown.w >= kVisibleToTakeHold &&
                shown.h >= kVisibleToTakeHold) {
                return kept;
            }
        }
    }
    const SDL_Point size = windowSizeFor(_frameWidth, _frameHeight);
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y};
}

void DesktopWindow::setWindowIcon() {
    const std::string file = findGameFiles().windowIcon;
    const engine::SdlHandle<SDL_Surface> icon(IMG_Load(file.c_str()));
    if (!icon) {
        engine::log("klondike: no window icon (%s)", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(_window.get(), icon.get());
}

void DesktopWindow::rememberPlacement() {
    constexpr Uint32 kNotPlain =
        SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED;
    if (!_window || _coveringScreen || (SDL_GetWindowFlags(_window.get()) & kNotPlain)) return;
    WindowPlacement now{.frameWidth = _frameFollowsWindow ? 0 : _frameWidth,
                        .frameHeight = _frameFollowsWindow ? 0 : _frameHeight};
    SDL_GetWindowPosition(_window.get(), &now.x, &now.y);
    SDL_GetWindowSize(_window.get(), &now.width, &now.height);
    // The place asked for at the next launch is that of the window manager's frame around the window
    // (its title bar and borders), so it is the frame's place that is kept, not the window's.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(_window.get(), &top, &left, &bottom, &right) == 0) {
        now.x -= left;
        now.y -= top;
    }
    if (_placement == now) return;
    _placement = now;
    writeWindowPlacement(_dataDir, now);
}

void DesktopWindow::toggleFullScreen() {
    if (_coveringScreen) {
        uncoverScreen();
    } else if (!isWindowManaged(_window.get())) {
        coverScreen();
    } else {
        const bool fullScreen = SDL_GetWindowFlags(_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_SetWindowFullscreen(_window.get(), fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            engine::log("klondike: cannot change to full screen (%s)", SDL_GetError());
        }
    }
    engine::markFrameDirty();
}

// With no window manager to ask, the window itself takes the whole screen it is on.
void DesktopWindow::coverScreen() {
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(_window.get())), &screen) != 0) return;
    SDL_GetWindowPosition(_window.get(), &_uncovered.x, &_uncovered.y);
    SDL_GetWindowSize(_window.get(), &_uncovered.w, &_uncovered.h);
    _coveringScreen = true;
    SDL_SetWindowPosition(_window.get(), screen.x, screen.y);
    SDL_SetWindowSize(_window.get(), screen.w, screen.h);
}

void DesktopWindow::uncoverScreen() {
    _coveringScreen = false;
    SDL_SetWindowSize(_window.get(), _uncovered.w, _uncovered.h);
    SDL_SetWindowPosition(_window.get(), _uncovered.x, _uncovered.y);
}

bool DesktopWindow::frameToDesign(int x, int y, engine::Vec2& designPoint) const {
    if (_software) {
        // Without a renderer on the window SDL reports window points; map them to the frame.
        const SDL_Point frame = _software->windowToFrame(x, y);
        x = frame.x;
        y = frame.y;
    }
    const engine::View* view = engine::Engine::getInstance().getView();
    if (!view || view->getScale() <= 0) return false;
    const engine::Rect area = view->getViewportInPixels();  // top-left origin, y down
    const float scale = view->getScale();
    designPoint = {(static_cast<float>(x) - area.origin.x) / scale,
                   (area.origin.y + area.size.height - static_cast<float>(y)) / scale};
    return x >= area.getMinX() && x < area.getMaxX() && y >= area.getMinY() && y < area.getMaxY();
}

void DesktopWindow::saveScreenshot(const std::string& path) {
    if (_software) {
        // The frame surface holds the frame: it is the picture.
        engine::Engine::getInstance().drawNow();
        _software->frame().savePng(path);
        return;
    }
    if (_shots && (_shots->surface()->w != _frameWidth || _shots->surface()->h != _frameHeight))
        _shots.reset();
    if (!_shots) {
        _shots = std::make_unique<FrameSurface>();
        if (!_shots->create(_frameWidth, _frameHeight)) {
            _shots.reset();
            return;
        }
    }
    _shots->drawRunningScene();
    _shots->savePng(path);
    // The pictures were just drawn through another renderer: draw the window afresh next frame.
    engine::markFrameDirty();
}

}  // namespace host
