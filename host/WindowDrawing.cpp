#include "host/WindowDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace host {

namespace {

constexpr const char* kForceVariable = "KLONDIKE_RENDERER";

// OpenGL's renderer string from a hidden window; empty when no context can be made.
std::string openGlRenderer() {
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
    const std::string renderer = openGlRenderer();
    if (!isSoftwareRasteriser(renderer)) return DrawingPath::Accelerated;
    engine::log("klondike: OpenGL renders in software (%s); drawing only what changed, in software",
                renderer.empty() ? "none" : renderer.c_str());
    return DrawingPath::Software;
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
