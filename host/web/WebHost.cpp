#include "host/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/web/PersistentFolder.h"
#include "engine/scene/FrameDirty.h"
#include "engine/scene/Scene.h"
#include "host/GameLaunch.h"
#include "host/HeadlessRunner.h"
#include "host/KeyShortcuts.h"

namespace host {

namespace {

constexpr const char* kCanvas = "#canvas";
// A frame after a stall (a hidden page, a debugger) steps at most this much time.
constexpr double kLongestFrameSeconds = 0.25;

// clang-format off
EM_JS(double, pagePixelRatio, (), { return window.devicePixelRatio || 1; });
EM_JS(double, pageViewportWidth, (), { return document.documentElement.clientWidth || window.innerWidth; });
EM_JS(double, pageViewportHeight, (), { return document.documentElement.clientHeight || window.innerHeight; });
// clang-format on

// The page going away for good or into the back-forward cache: the last chance to save.
// clang-format off
using PageCallback = void (*)(void*);  // named: EM_JS reads a parameter's name as its last word
EM_JS(void, listenForPageHide, (PageCallback callback, void* self), {
    window.addEventListener("pagehide", () => dynCall("vi", callback, [self]));
});
// clang-format on

// Rows of ARGB8888 pixels (bytes B, G, R, A) as the canvas's R, G, B, A.
void toCanvasOrder(const SDL_Surface* frame, const SDL_Rect& area, uint32_t* out) {
    for (int row = 0; row < area.h; ++row) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                           (area.y + row) * frame->pitch) +
                         area.x;
        for (int column = 0; column < area.w; ++column) {
            const uint32_t argb = in[column];
            *out++ = 0xff000000u | ((argb & 0xffu) << 16) | (argb & 0xff00u) | ((argb >> 16) & 0xffu);
        }
    }
}

// clang-format off
EM_JS(void, putOnCanvas, (const uint32_t* pixels, int x, int y, int w, int h), {
    const canvas = Module.canvas;
    const context = canvas.klondikeContext || (canvas.klondikeContext = canvas.getContext("2d", {alpha: false}));
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4);
    context.putImageData(new ImageData(bytes, w, h), x, y);
});

// For measurements and tests: frames run, and the time of the first one drawn.
EM_JS(void, noteFrame, (long frames), { Module.frames = frames; });
EM_JS(void, noteFirstPicture, (), { if (!Module.firstPictureAt) Module.firstPictureAt = performance.now(); });
// A test holds the frames at a count to read the picture of that very frame.
EM_JS(int, heldAt, (long frames), { return Module.holdAtFrame != null && frames >= Module.holdAtFrame ? 1 : 0; });
EM_JS(void, notePlayedInput, (long frame, const char* phase, double x, double y), {
    (Module.playedInput = Module.playedInput || []).push({frame: frame, phase: UTF8ToString(phase), x: x, y: y});
});
// clang-format on

}  // namespace

bool WebHost::prepare(const HostOptions& options) {
    _virtualFrames = options.now.has_value();
    if (_virtualFrames) {
        engine::Clock::useVirtual(*options.now);
    } else {
        engine::Clock::useReal();
    }
    fitCanvas();
    if (!makeSurface()) return false;
    engine::AudioPlayer::setInstance(engine::createSdlAudioPlayer());
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, onMouse);
    // Moves and the release anywhere on the page: a drag goes on outside the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    listenForPageHide(onPageHide, this);
    return true;
}

void WebHost::run() {
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebHost*>(self)->frame(); }, this, 0, EM_FALSE);
}

// The canvas fills the viewport; its pixels are the viewport's device pixels.
bool WebHost::fitCanvas() {
    const double ratio = pagePixelRatio();
    const double cssWidth = pageViewportWidth(), cssHeight = pageViewportHeight();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_element_css_size(kCanvas, cssWidth, cssHeight);
    _pixelsPerCssPixel = ratio;
    if (width == _frameWidth && height == _frameHeight) return false;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    _frameWidth = width;
    _frameHeight = height;
    return true;
}

bool WebHost::makeSurface() {
    auto surface = std::make_unique<FrameSurface>();
    if (!surface->create(_frameWidth, _frameHeight)) return false;
    surface->renderer()->setPresenter([this](const std::vector<SDL_Rect>& drawn) { present(drawn); });
    engine::Engine& engine = engine::Engine::getInstance();
    engine.setRenderer(surface->renderer());
    _surface = std::move(surface);  // the old renderer goes after the engine stopped using it
    if (engine::View* view = engine.getView()) {
        view->setFrameSize(engine::Size(static_cast<float>(_frameWidth), static_cast<float>(_frameHeight)));
    }
    engine::markFrameDirty();
    return true;
}

void WebHost::present(const std::vector<SDL_Rect>& drawn) {
    const SDL_Surface* frame = _surface->surface();
    for (const SDL_Rect& area : drawn) {
        if (area.w <= 0 || area.h <= 0) continue;
        _rgba.resize(static_cast<size_t>(area.w) * area.h);
        toCanvasOrder(frame, area, _rgba.data());
        putOnCanvas(_rgba.data(), area.x, area.y, area.w, area.h);
    }
    noteFirstPicture();
}

void WebHost::frame() {
    engine::Engine& engine = engine::Engine::getInstance();
    if (engine.hasEnded()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (_virtualFrames && heldAt(_frames)) return;
    const double now = emscripten_get_now();
    const double seconds = _lastFrameMs == 0 ? 0 : (now - _lastFrameMs) / 1000;
    _lastFrameMs = now;
    handleInput();
    if (_virtualFrames) {
        engine::Clock::advance(HeadlessRunner::kFrameSeconds);
        engine.stepFrame(HeadlessRunner::kFrameSeconds);
    } else {
        engine.stepFrame(static_cast<float>(std::min(seconds, kLongestFrameSeconds)));
    }
    noteFrame(++_frames);
}

// Input waits for the copy of the last commit: a page closed now keeps what the player saw.
// With virtual frames one event a frame, as the headless runner's script plays them.
void WebHost::handleInput() {
    while (!_input.empty() && !engine::platform::web::copyingToPersistentStorage()) {
        const InputEvent event = _input.front();
        _input.pop_front();
        deliver(event);
        if (_virtualFrames) break;
    }
}

void WebHost::deliver(const InputEvent& event) {
    engine::Engine& engine = engine::Engine::getInstance();
    if (event.phase == Phase::Key) {
        const Shortcut shortcut = shortcutFor(event.key);
        if (shortcut != Shortcut::None && shortcut != Shortcut::FullScreen) deliverToGame(shortcut);
        return;
    }
    const engine::View* view = engine.getView();
    engine::Vec2 point;
    const bool inDesignArea = view && view->frameToDesign(event.pixel, point);
    engine::TouchDispatcher& touches = engine.getTouchDispatcher();
    switch (event.phase) {
        case Phase::Began:
            if (_touching || !inDesignArea || !engine.getRunningScene())
                return;  // a touch in the bars is none
            _touching = true;
            notePlayed("press", point);
            touches.touchBegan(engine.getRunningScene(), point);
            break;
        case Phase::Moved:
            if (!_touching) return;
            notePlayed("move", point);
            touches.touchMoved(point);
            break;
        case Phase::Ended:
        case Phase::Cancelled:
            if (!_touching) return;
            _touching = false;
            if (event.phase == Phase::Ended) {
                notePlayed("release", point);
                touches.touchEnded(point);
            } else {
                notePlayed("cancel", point);
                touches.touchCancelled(point);
            }
            break;
        case Phase::Key:
            break;
    }
}

void WebHost::notePlayed(const char* phase, const engine::Vec2& point) const {
    if (_virtualFrames) notePlayedInput(_frames, phase, point.x, point.y);
}

void WebHost::queueTouch(Phase phase, double cssX, double cssY) {
    InputEvent event{};
    event.phase = phase;
    event.pixel = {static_cast<float>(cssX * _pixelsPerCssPixel),
                   static_cast<float>(cssY * _pixelsPerCssPixel)};
    _input.push_back(event);
}

void WebHost::setBackground(bool background) {
    if (background == _background) return;
    _background = background;
    // At once, not at the next frame: a hidden page may get none before it is closed.
    notePlayed(background ? "background" : "foreground", {});
    deliverLifecycle(background);
    if (!background) {
        _lastFrameMs = 0;
        _surface->renderer()->invalidate();
        engine::markFrameDirty();
    }
}

EM_BOOL WebHost::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (host._finger >= 0 || host._mouseDown) continue;  // one finger plays; the others are ignored
            host._finger = touch.identifier;
            host.queueTouch(Phase::Began, touch.targetX, touch.targetY);
        } else if (touch.identifier == host._finger) {
            const bool ends = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            const Phase phase = type == EMSCRIPTEN_EVENT_TOUCHMOVE  ? Phase::Moved
                                : type == EMSCRIPTEN_EVENT_TOUCHEND ? Phase::Ended
                                                                    : Phase::Cancelled;
            host.queueTouch(phase, touch.targetX, touch.targetY);
            if (ends) host._finger = -1;
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL WebHost::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (host._finger >= 0 || host._mouseDown) return EM_FALSE;
        host._mouseDown = true;
        host.queueTouch(Phase::Began, event->targetX, event->targetY);
        return EM_TRUE;
    }
    if (!host._mouseDown) return EM_FALSE;
    // Page events: the canvas fills the page from its top-left corner, so page places are canvas places.
    host.queueTouch(type == EMSCRIPTEN_EVENT_MOUSEMOVE ? Phase::Moved : Phase::Ended, event->clientX,
                    event->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) host._mouseDown = false;
    return EM_TRUE;
}

EM_BOOL WebHost::onKey(int, const EmscriptenKeyboardEvent* event, void* self) {
    if (event->repeat) return EM_FALSE;  // a held key acts once
    std::string name = event->key;
    // The browser's names where SDL's differ.
    if (name.rfind("Arrow", 0) == 0) name.erase(0, 5);
    if (name == "Enter") name = "Return";
    InputEvent input{};
    input.phase = Phase::Key;
    input.key.sym = SDL_GetKeyFromName(name.c_str());
    input.key.mod =
        static_cast<Uint16>((event->ctrlKey ? KMOD_LCTRL : 0) | (event->shiftKey ? KMOD_LSHIFT : 0) |
                            (event->altKey ? KMOD_LALT : 0) | (event->metaKey ? KMOD_LGUI : 0));
    if (input.key.sym == SDLK_UNKNOWN) return EM_FALSE;
    const Shortcut shortcut = shortcutFor(input.key);
    if (shortcut == Shortcut::None || shortcut == Shortcut::FullScreen) return EM_FALSE;
    static_cast<WebHost*>(self)->_input.push_back(input);
    return EM_TRUE;  // Backspace and Escape are the game"s, not the browser"s
}

EM_BOOL WebHost::onResize(int, const EmscriptenUiEvent*, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    if (host.fitCanvas() && !host.makeSurface()) engine::log("klondike: cannot draw at the new size");
    return EM_FALSE;
}

EM_BOOL WebHost::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    static_cast<WebHost*>(self)->setBackground(event->hidden != 0);
    return EM_FALSE;
}

void WebHost::onPageHide(void* self) { static_cast<WebHost*>(self)->setBackground(true); }

}  // namespace host
