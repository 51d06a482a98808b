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
    if (!_frame.create(frameWidth, frameHeight)) return false;
    SDL_SetSurfaceBlendMode(_frame.surface(), SDL_BLENDMODE_NONE);
    _frame.renderer()->setPresenter([this](const std::vector<SDL_Rect>& drawn) { present(drawn); });
    return true;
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

// Each drawn rectangle is scaled onto the window on its own, and only those
// parts of the window are shown.
void SoftwareWindow::present(const std::vector<SDL_Rect>& drawn) {
    SDL_Surface* windowSurface = SDL_GetWindowSurface(_window);  // anew: a resize replaces it
    SDL_Surface* frame = _frame.surface();
    if (!windowSurface || !frame) return;
    const Mapping m = mappingFor(windowSurface);
    _shown.clear();
    auto show = [&](const SDL_Rect& area) {
        SDL_Rect source = area;
        const int left = int(std::floor(m.x + source.x * m.scale));
        const int top = int(std::floor(m.y + source.y * m.scale));
        SDL_Rect target{left, top, int(std::ceil(m.x + (source.x + source.w) * m.scale)) - left,
                        int(std::ceil(m.y + (source.y + source.h) * m.scale)) - top};
        if (target.w <= 0 || target.h <= 0) return;
        SDL_BlitScaled(frame, &source, windowSurface, &target);
        _shown.push_back(target);
    };
    if (_whole) {
        SDL_FillRect(windowSurface, nullptr, SDL_MapRGB(windowSurface->format, 0, 0, 0));  // the bars
        show({0, 0, frame->w, frame->h});
    } else {
        for (const SDL_Rect& area : drawn) show(area);
    }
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
