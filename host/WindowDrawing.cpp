#include "host/WindowDrawing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "host/DisplayConnection.h"

extern char** environ;

namespace host {

namespace {

constexpr const char* kForceVariable = "KLONDIKE_RENDERER";
// Set in the environment of the child that asks OpenGL for its renderer.
constexpr const char* kProbeVariable = "KLONDIKE_GL_PROBE";

// OpenGL's renderer string from a hidden window; empty when no context can be made.
std::string openGlRendererHere() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return "";
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
        if (text) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

// The same, asked by a child of ours: the GL driver it loads (on a software
// rasteriser about 50 MB of libraries, which stay mapped once loaded) then
// never enters the game's process, which may end up not using GL at all.
std::string openGlRendererOfAChild() {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<std::string> variables{std::string(kProbeVariable) + "=1"};
    for (char** entry = environ; *entry; ++entry) variables.emplace_back(*entry);
    std::vector<char*> env;
    for (std::string& variable : variables) env.push_back(variable.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, self, &actions, nullptr, argv, env.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string name;
    if (error == 0) {
        char buffer[256];
        ssize_t got;
        while ((got = ::read(output[0], buffer, sizeof buffer)) > 0) name.append(buffer, size_t(got));
        ::waitpid(pid, nullptr, 0);
    }
    ::close(output[0]);
    return name;
}

bool isSoftwareRasteriser(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (renderer.find(name) != std::string::npos) return true;
    }
    return renderer.empty();
}

}  // namespace

DrawingPath chooseDrawingPath() {
    const char* forced = SDL_getenv(kForceVariable);
    if (forced && std::strcmp(forced, "software") == 0) {
        engine::log("klondike: drawing in software (%s=software)", kForceVariable);
        return DrawingPath::Software;
    }
    if (forced && std::strcmp(forced, "accelerated") == 0) return DrawingPath::Accelerated;
    const std::string renderer = openGlRendererOfAChild();
    if (!isSoftwareRasteriser(renderer)) return DrawingPath::Accelerated;
    engine::log("klondike: OpenGL renders in software (%s); drawing only what changed, in software",
                renderer.empty() ? "none" : renderer.c_str());
    return DrawingPath::Software;
}

bool isOpenGlProbe() {
    const char* probe = std::getenv(kProbeVariable);
    return probe && *probe;
}

void runOpenGlProbe() {
    std::string problem;
    if (connectToDisplay(problem)) std::fputs(openGlRendererHere().c_str(), stdout);
    std::fflush(stdout);
    _exit(0);  // nothing else of the game was started
}

bool SoftwareWindow::open(SDL_Window* window, int frameWidth, int frameHeight) {
    _window = window;
    // The window's surface must be plain memory shown by the window system, not another GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) {
        engine::log("klondike: cannot draw in the window (%s)", SDL_GetError());
        return false;
    }
    return resizeFrame(frameWidth, frameHeight);
}

bool SoftwareWindow::resizeFrame(int frameWidth, int frameHeight) {
    if (!_frame.create(frameWidth, frameHeight)) return false;
    SDL_SetSurfaceBlendMode(_frame.surface(), SDL_BLENDMODE_NONE);
    _frame.renderer()->setPresenter([this](const std::vector<SDL_Rect>& drawn) { present(drawn); });
    _whole = true;
    return true;
}

SDL_Point SoftwareWindow::windowPixels() const {
    SDL_Surface* windowSurface = SDL_GetWindowSurface(_window);
    return windowSurface ? SDL_Point{windowSurface->w, windowSurface->h} : SDL_Point{0, 0};
}

void SoftwareWindow::invalidate() {
    _whole = true;
    _frame.renderer()->invalidate();
}

SoftwareWindow::Mapping SoftwareWindow::mappingFor(const SDL_Surface* windowSurface) const {
    const SDL_Surface* frame = _frame.surface();
    Mapping mapping;
    mapping.scale = std::min(double(windowSurface->w) / frame->w, double(windowSurface->h) / frame->h);
    mapping.x = (windowSurface->w - frame->w * mapping.scale) / 2;
    mapping.y = (windowSurface->h - frame->h * mapping.scale) / 2;
    return mapping;
}

namespace {

// The window pixels [first, end) of one axis whose centres fall on frame pixels [from, to).
std::pair<int, int> windowSpan(double offset, double scale, int from, int to) {
    return {int(std::ceil(offset + from * scale - 0.5)), int(std::ceil(offset + to * scale - 0.5))};
}

// The frame pixel under the centre of window pixel `at`, kept inside the frame.
int framePixel(double offset, double scale, int at, int size) {
    return std::clamp(int(std::floor((at + 0.5 - offset) / scale)), 0, size - 1);
}

}  // namespace

// Each window pixel shows the frame pixel under its centre, whatever rectangle
// it is drawn as part of: a window after any number of partial frames is the
// window of one full frame. (Scaling each rectangle on its own, as a blit
// does, steps through its pixels from the rectangle's own edge and rounds
// differently at every size.)
void SoftwareWindow::scaleOntoWindow(SDL_Surface* windowSurface, const Mapping& m, const SDL_Rect& area) {
    const SDL_Surface* frame = _frame.surface();
    _columns.resize(size_t(area.w));
    for (int x = 0; x < area.w; ++x) _columns[size_t(x)] = framePixel(m.x, m.scale, area.x + x, frame->w);
    // The window's surface is 32-bit XRGB or ARGB on every desktop we know; any other is converted row by
    // row.
    const Uint32 windowFormat = windowSurface->format->format;
    const bool direct = windowFormat == SDL_PIXELFORMAT_ARGB8888 || windowFormat == SDL_PIXELFORMAT_RGB888;
    if (!direct) _row.resize(size_t(area.w));
    for (int y = area.y; y < area.y + area.h; ++y) {
        const auto* source =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) +
                                            ptrdiff_t(framePixel(m.y, m.scale, y, frame->h)) * frame->pitch);
        Uint8* target = static_cast<Uint8*>(windowSurface->pixels) + ptrdiff_t(y) * windowSurface->pitch +
                        ptrdiff_t(area.x) * windowSurface->format->BytesPerPixel;
        Uint32* row = direct ? reinterpret_cast<Uint32*>(target) : _row.data();
        for (int x = 0; x < area.w; ++x) row[x] = source[_columns[size_t(x)]];
        if (!direct) {
            SDL_ConvertPixels(area.w, 1, SDL_PIXELFORMAT_ARGB8888, row, area.w * 4, windowFormat, target,
                              windowSurface->pitch);
        }
    }
}

// Only the window pixels the drawn rectangles reach are scaled anew and shown.
void SoftwareWindow::present(const std::vector<SDL_Rect>& drawn) {
    SDL_Surface* windowSurface = SDL_GetWindowSurface(_window);  // anew: a resize replaces it
    SDL_Surface* frame = _frame.surface();
    if (!windowSurface || !frame) return;
    const Mapping m = mappingFor(windowSurface);
    const auto [left, right] = windowSpan(m.x, m.scale, 0, frame->w);
    const auto [top, bottom] = windowSpan(m.y, m.scale, 0, frame->h);
    const SDL_Rect shownFrame{left, top, right - left, bottom - top};
    _shown.clear();
    auto show = [&](const SDL_Rect& area) {
        const auto [x0, x1] = windowSpan(m.x, m.scale, area.x, area.x + area.w);
        const auto [y0, y1] = windowSpan(m.y, m.scale, area.y, area.y + area.h);
        const SDL_Rect reached{x0, y0, x1 - x0, y1 - y0};
        SDL_Rect target;
        if (!SDL_IntersectRect(&reached, &shownFrame, &target)) return;
        scaleOntoWindow(windowSurface, m, target);
        _shown.push_back(target);
    };
    if (SDL_MUSTLOCK(windowSurface)) SDL_LockSurface(windowSurface);
    if (_whole) {
        SDL_FillRect(windowSurface, nullptr, SDL_MapRGB(windowSurface->format, 0, 0, 0));  // the bars
        show({0, 0, frame->w, frame->h});
    } else {
        for (const SDL_Rect& area : drawn) show(area);
    }
    if (SDL_MUSTLOCK(windowSurface)) SDL_UnlockSurface(windowSurface);
    if (_whole)
        SDL_UpdateWindowSurface(_window);
    else if (!_shown.empty())
        SDL_UpdateWindowSurfaceRects(_window, _shown.data(), int(_shown.size()));
    _whole = false;
}

SDL_Point SoftwareWindow::windowToFrame(int x, int y) const {
    SDL_Surface* windowSurface = SDL_GetWindowSurface(_window);
    if (!windowSurface) return {x, y};
    // Mouse places come in window points; the surface may have more pixels than points (high DPI).
    int points = 0, unused = 0;
    SDL_GetWindowSize(_window, &points, &unused);
    const double pixelsPerPoint = points > 0 ? double(windowSurface->w) / points : 1;
    const Mapping m = mappingFor(windowSurface);
    return {int(std::floor((x * pixelsPerPoint - m.x) / m.scale)),
            int(std::floor((y * pixelsPerPoint - m.y) / m.scale))};
}

}  // namespace host
