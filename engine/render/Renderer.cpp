/*
 * Turns pictures, text and fills into a flat list of commands in pixels, then replays that list
 * through SDL or, where the software renderer's surface allows it, straight onto the frame. A list
 * is opened with beginList, each node's drawing is bracketed by beginItem and endItem, and endList
 * closes it before drawFrame or drawList replays it. Along the way each command is cut to the
 * target and the current clip and folded into its node's hash and box. The damage tracker compares
 * those with the last frame, so a tracked frame redraws only the rectangles that changed.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/render/ScaledPictures.h"
#include "engine/render/SurfaceBlend.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Scaled pictures at least this large (pixels) are drawn from a scaled copy
// made once; smaller ones (particles, whose sizes change every frame) are
// scaled as they are drawn.
constexpr int kScaledCopyArea = 48 * 48;

// Without rotation a quad is an axis-aligned rectangle: SDL's copy path is the
// fast one (the software renderer blits it directly).
bool isAxisAligned(const AffineTransform& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }

// Takes two opposite corners in either order, since a mirrored or upside-down transform swaps
// them: (10, 50) and (30, 20) give x 10, y 20, w 20, h 30.
SDL_FRect pixelBox(const Vec2& p0, const Vec2& p1) {
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

// The pixels a software renderer fills for a float rectangle: it truncates each of x, y, w and h.
SDL_Rect softwarePlacement(const SDL_FRect& r) { return {int(r.x), int(r.y), int(r.w), int(r.h)}; }

// Every pixel a float rectangle (or a rasterised shape inside it) may touch.
SDL_Rect outwardBox(float left, float top, float right, float bottom) {
    // One pixel of margin on each side beyond the rounding: left 2.3 starts the box at 1, and
    // right 5.2 ends it at 7, so its width is 6.
    const int x = int(std::floor(left)) - 1, y = int(std::floor(top)) - 1;
    return {x, y, int(std::ceil(right)) + 1 - x, int(std::ceil(bottom)) + 1 - y};
}

SDL_Rect toSdlRect(const Rect& r) {
    return {int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
}

// Shared edges count as inside, so a rectangle contains itself. hideCovered relies on this when an
// opaque picture has the same box as the one below it.
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The shifted hash goes into the sum, so the order of the values matters: the same commands issued
// in another order give another hash.
uint64_t mix(uint64_t hash, uint64_t value) {
    return hash ^ (value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2));
}
// The float's bits (memcpy: the browser build's standard library has no std::bit_cast).
uint64_t mix(uint64_t hash, float value) {
    // Equal values with different bits, such as 0.0 and -0.0, hash apart. That costs a needless
    // redraw at worst, not a missed one.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return mix(hash, uint64_t(bits));
}
// Two values share each 64-bit word. The step through uint32_t keeps a negative y from spreading
// its sign bits over the half that holds x.
uint64_t mix(uint64_t hash, const SDL_Rect& r) {
    return mix(mix(hash, uint64_t(uint32_t(r.x)) << 32 | uint32_t(r.y)),
               uint64_t(uint32_t(r.w)) << 32 | uint32_t(r.h));
}
uint64_t mix(uint64_t hash, const SDL_FRect& r) { return mix(mix(mix(mix(hash, r.x), r.y), r.w), r.h); }
uint64_t mix(uint64_t hash, const SDL_Color& c) {
    return mix(hash, uint64_t(c.r) | uint64_t(c.g) << 8 | uint64_t(c.b) << 16 | uint64_t(c.a) << 24);
}

// The four corners of a node-space rectangle in pixels, in the order
// top-left, top-right, bottom-right, bottom-left of the picture.
void cornersInPixels(const AffineTransform& m, const Rect& r, SDL_Color color, SDL_Vertex* quad) {
    // Node space has y pointing up, so the picture's top edge is getMaxY. The texture coordinates
    // below follow the same corner order, with (0, 0) at the picture's top left.
    const Vec2 corners[4] = {{r.getMinX(), r.getMaxY()},
                             {r.getMaxX(), r.getMaxY()},
                             {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMinY()}};
    const SDL_FPoint texCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(corners[i]);
        quad[i] = {{p.x, p.y}, color, texCoords[i]};
    }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdlRenderer, SDL_Surface* frame) : _sdl(sdlRenderer) {
    SDL_RendererInfo info{};
    // Without an SDL renderer, or when its info cannot be read, this stays false. _scaled exists
    // only when it is true, so code that uses _scaled must test _software first.
    _software = _sdl && SDL_GetRendererInfo(_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (_software) _scaled = std::make_unique<ScaledPictures>(_sdl);
    // The surface is kept only if its pixels can be written directly: the one layout the blending
    // here accepts, and no locking, as nothing in this class locks it.
    if (_software && frame && frame->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(frame))
        _frame = frame;
}

// Pictures outlive renderers (the caches keep them): none may keep a texture
// that dies with the SDL renderer.
Renderer::~Renderer() {
    _scaled.reset();
    Texture::forgetRenderer(_sdl);
}

void Renderer::setDamageTracking(bool enabled) {
    _tracking = enabled;
    // Frames drawn with tracking off do not pass through endFrame, so the tracker's previous frame
    // may not be what is on screen. The next tracked frame is therefore redrawn whole.
    _damage.invalidate();
}

float Renderer::pixelsPerPoint() const {
    // The square root of the area scale. Scaling by 2 and -2 has determinant -4 and gives 2; the
    // absolute value lets a flipped y axis through.
    return std::sqrt(
        std::fabs(_designToPixels.a * _designToPixels.d - _designToPixels.b * _designToPixels.c));
}

void Renderer::setDesignToPixels(const AffineTransform& designToPixels) {
    _designToPixels = designToPixels;
    // Pictures are chosen by this density while commands are recorded and in prepare, so the
    // transform has to be set before either.
    _pictureDensity = pictureDensityFor(pixelsPerPoint());
}

// --- frames -------------------------------------------------------------------

void Renderer::drawFrame() {
    _drawn.clear();
    _drawCalls = 0;
    if (_tracking) {
        // A copy, because the next step may grow the rectangles, and the presenter is given the
        // grown ones.
        _drawn = _damage.endFrame(_target);
        keepWholeCommandsUncut(_drawn);
        if (_drawn.empty()) return;  // nothing changed on screen: nothing drawn, nothing shown
        // Each pass clears its rectangle and replays the list clipped to it, so pixels shared by
        // two rectangles are rebuilt from black the second time instead of being blended twice.
        for (const SDL_Rect& area : _drawn) draw(&area, true);
    } else {
        _drawn.assign(1, _target);
        draw(nullptr, true);
    }
    present();
}

// Draws over what the target already holds: no clearing, no presenting, and no look at the damage.
void Renderer::drawList() { draw(nullptr, false); }

void Renderer::present() {
    if (_presenter) {
        // SDL queues its drawing. The presenter must find the pixels in the target, so the queue
        // is emptied first.
        SDL_RenderFlush(_sdl);
        _presenter(_drawn);
    } else {
        SDL_RenderPresent(_sdl);
    }
}

SDL_Rect Renderer::targetRect() const {
    int w = 0, h = 0;
    // SDL gives 0 by 0 when no logical size is set. When one is set, drawing coordinates are in
    // its units, so it takes precedence over the output size.
    SDL_RenderGetLogicalSize(_sdl, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(_sdl, &w, &h);
    return {0, 0, w, h};
}

// --- the walk: the frame's draw list ------------------------------------------

void Renderer::beginList(const AffineTransform& designToPixels, const Rect* clipInPixels) {
    setDesignToPixels(designToPixels);
    _target = targetRect();
    _blendOnFrame = false;
    if (_frame) {
        // Only while SDL too maps the target's pixels one to one onto the surface.
        float scaleX = 0, scaleY = 0;
        SDL_Rect viewport{};
        SDL_RenderGetScale(_sdl, &scaleX, &scaleY);
        SDL_RenderGetViewport(_sdl, &viewport);
        const SDL_Rect whole{0, 0, _frame->w, _frame->h};
        // With a scale of 2, say, a command's box would no longer name the surface pixels SDL
        // fills, so the whole list goes through SDL.
        _blendOnFrame = scaleX == 1 && scaleY == 1 && viewport == whole && _target == whole;
    }
    _commands.clear();
    _vertices.clear();
    _clips.clear();
    // This clip stays at the bottom of the stack for the whole list. pushClip intersects with the
    // top entry, so nested clips can only shrink it.
    if (clipInPixels) _clips.push_back(toSdlRect(*clipInPixels));
    _damage.beginFrame();
}

void Renderer::endList() {
    _clips.clear();
    if (_software) {
        // Runs only for the software renderer, where boxes are exact. Elsewhere they carry a
        // margin, and a cover could seem larger than what it paints.
        hideCovered();
        _scaled->endFrame();
    }
}

uint64_t Renderer::drawOrder(uint64_t parentOrder, int zOrder, uint64_t orderOfArrival) {
    // The parent's order is folded in, so moving a node among its siblings also changes the order
    // of the nodes whose parentOrder derives from it, and they are redrawn too.
    return mix(mix(parentOrder, uint64_t(int64_t(zOrder))), orderOfArrival);
}

void Renderer::beginItem(uint64_t order) {
    // Starting from the draw order makes a node count as changed when only its place in the order
    // moved, though its commands are the same.
    _nodeHash = order;
    _nodeBox = {};
    _nodeCommands = 0;
}

void Renderer::endItem(uint64_t serial) {
    // A node that added nothing, being off the target, clipped away or transparent, is not
    // reported. If it was drawn in the last frame it now counts as gone, and its old box is
    // damaged.
    if (_nodeCommands > 0) _damage.addNode(serial, _nodeHash, _nodeBox);
}

// False means nothing inside can show, so the caller may skip the contents. The clip is pushed
// either way, so each call needs its popClip. The edges are rounded before they are subtracted:
// 10.4 to 20.6 becomes 10 to 21, a width of 11.
bool Renderer::pushClip(const AffineTransform& nodeToDesign, const Size& size) {
    AffineTransform toPixels = _designToPixels.concat(nodeToDesign);
    const Rect pixels = toPixels.applyToRect(Rect(Vec2(), size));
    const float left = pixels.getMinX(), right = pixels.getMaxX(), top = pixels.getMinY(),
                bottom = pixels.getMaxY();
    // Whole pixels, rounded, so a box on pixel edges clips exactly to them.
    SDL_Rect box{int(std::round(left)), int(std::round(top)), int(std::round(right) - std::round(left)),
                 int(std::round(bottom) - std::round(top))};
    if (!_clips.empty() && !SDL_IntersectRect(&box, &_clips.back(), &box)) box = {};
    if (box.w <= 0 || box.h <= 0) box = {};
    _clips.push_back(box);
    return box.w > 0;
}

void Renderer::popClip() {
    assert(!_clips.empty() && "a clip popped that was never pushed");
    _clips.pop_back();
}

void Renderer::addCommand(Command& command) {
    // A command that misses the target or the clip is dropped before it touches the hash, so
    // changes to it out of sight cause no damage.
    if (!SDL_IntersectRect(&command.box, &_target, &command.box)) return;
    if (!_clips.empty()) {
        command.clipped = true;
        // The clip is stored with the command because the stack has been emptied by the time the
        // list is replayed.
        command.clip = _clips.back();
        if (!SDL_IntersectRect(&command.box, &command.clip, &command.box)) return;
    }
    uint64_t hash = mix(_nodeHash, uint64_t(command.kind) | uint64_t(command.blend) << 8 |
                                       uint64_t(command.flip) << 16 | uint64_t(command.clipped) << 24);
    // The picture goes in by its id, not its texture, so a change of pixels under the same id
    // would go unnoticed. A new command field that affects pixels has to be mixed in here as well.
    hash = mix(mix(mix(mix(hash, command.picture), command.color), command.target), command.box);
    if (command.clipped) hash = mix(hash, command.clip);
    // A quad's place is in its vertices and not in its target, so these are what show that it
    // moved or turned.
    if (command.kind == Command::Kind::Quad) {
        for (size_t i = command.firstVertex; i < command.firstVertex + 4; ++i) {
            const SDL_Vertex& v = _vertices[i];
            hash = mix(mix(mix(mix(mix(hash, v.position.x), v.position.y), v.tex_coord.x), v.tex_coord.y),
                       v.color);
        }
    }
    _nodeHash = hash;
    if (_nodeCommands++ == 0)
        _nodeBox = command.box;
    else
        SDL_UnionRect(&_nodeBox, &command.box, &_nodeBox);
    _commands.push_back(command);
}

// --- primitives -----------------------------------------------------------------

// A rotated rectangle: four vertices, and every pixel their triangles may touch.
void Renderer::addQuadVertices(Command& command, const AffineTransform& toPixels, const Rect& rect) {
    // An index and not a pointer is kept, since later quads can make the vector move its storage.
    // The local pointer below is good only until the next resize.
    command.firstVertex = _vertices.size();
    _vertices.resize(_vertices.size() + 4);
    SDL_Vertex* quad = &_vertices[command.firstVertex];
    // The colour is copied into the four vertices here, so the caller must set command.color
    // beforehand.
    cornersInPixels(toPixels, rect, command.color, quad);
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        left = std::min(left, quad[i].position.x);
        right = std::max(right, quad[i].position.x);
        top = std::min(top, quad[i].position.y);
        bottom = std::max(bottom, quad[i].position.y);
    }
    command.box = outwardBox(left, top, right, bottom);
}

// Takes one of three routes: a rotated picture becomes a textured quad, an accelerated renderer
// gets a float copy, and the software renderer gets a copy on whole pixels, from a scaled copy,
// the picture's own pixels or a texture.
void Renderer::drawTexture(const Texture& texture, const Rect& rect, const DrawState& state, bool additive) {
    const Size pixels = texture.pixelSizeFor(_pictureDensity);
    if (state.opacity == 0 || pixels.width <= 0) return;
    Command command;
    command.picture = texture.id();
    command.shape = texture.alphaShape(_pictureDensity);
    command.blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    command.color = {state.color.r, state.color.g, state.color.b, state.opacity};
    AffineTransform toPixels = _designToPixels.concat(state.transform);

    if (!isAxisAligned(toPixels)) {
        // Rotated: the tint and opacity travel in the vertex colours.
        command.kind = Command::Kind::Quad;
        command.texture = texture.textureFor(_sdl, _pictureDensity);
        command.whole = true;
        addQuadVertices(command, toPixels, rect);
        if (command.texture) addCommand(command);
        return;
    }

    Vec2 bottomLeft = toPixels.apply(rect.origin);
    Vec2 topRight = toPixels.apply({rect.getMaxX(), rect.getMaxY()});
    command.target = pixelBox(bottomLeft, topRight);
    // Pixels have y pointing down, so an upright picture has its top right above its bottom left,
    // with the smaller y. The opposite order means it is mirrored along that axis.
    command.flip = SDL_RendererFlip((topRight.x < bottomLeft.x ? SDL_FLIP_HORIZONTAL : 0) |
                                    (topRight.y > bottomLeft.y ? SDL_FLIP_VERTICAL : 0));
    if (!_software) {
        command.texture = texture.textureFor(_sdl, _pictureDensity);
        command.box = outwardBox(command.target.x, command.target.y, command.target.x + command.target.w,
                                 command.target.y + command.target.h);
        if (command.texture) addCommand(command);
        return;
    }
    // The target is replaced by the truncated rectangle, so box, scaling and drawing agree: x 10.7
    // and width 20.9 become 10 and 20. Anything under one pixel wide or high is dropped.
    const SDL_Rect placed = softwarePlacement(command.target);
    if (placed.w <= 0 || placed.h <= 0) return;
    command.target = {float(placed.x), float(placed.y), float(placed.w), float(placed.h)};
    command.box = placed;
    const bool scaled =
        placed.w != int(pixels.width) || placed.h != int(pixels.height) || command.flip != SDL_FLIP_NONE;
    const bool opaqueCopy = !additive && state.opacity == 255 && texture.isOpaque(_pictureDensity);
    // Drawn onto the frame here, a picture is drawn from its pixels: no texture of it is made.
    if (scaled && (placed.w * placed.h >= kScaledCopyArea || command.flip != SDL_FLIP_NONE)) {
        // With a threshold of 2304 pixels, a picture stretched to 50 by 50 (2500) gets a kept
        // copy, while one at 40 by 40 (1600) is stretched as it is drawn unless it is flipped.
        const ScaledPictures::Copy copy = _scaled->get(texture, _blendOnFrame, _pictureDensity, placed.w,
                                                       placed.h, command.flip, !_blendOnFrame);
        command.texture = copy.texture;
        command.pixels = copy.pixels;
        command.flip = SDL_FLIP_NONE;
    } else if (_blendOnFrame && (!scaled || insideClip(placed))) {
        // Small ones stretched as they are drawn; one a clip cuts is SDL's (below).
        command.pixels = texture.pixelsFor(_pictureDensity);
    }
    // Neither route gave pixels or a texture, so SDL draws from the picture's own texture.
    // Unscaled, it can still be cut anywhere.
    if (!command.texture && !command.pixels) {
        command.texture = texture.textureFor(_sdl, _pictureDensity);
        // SDL's scaled copy shifts its sampling when a clip cuts it: it is drawn whole or not at all.
        command.whole = scaled;
    }
    // An opaque picture needs no blending and can hide what lies below it. One that must be drawn
    // whole is left out, so it keeps its blend mode and is not taken for a cover.
    if (!command.whole && opaqueCopy) {
        command.blend = SDL_BLENDMODE_NONE;
        command.opaque = true;
    }
    if (command.texture || command.pixels) addCommand(command);
}

bool Renderer::insideClip(const SDL_Rect& box) const {
    // Testing the top clip is enough, as it was already intersected with those below it.
    return contains(_target, box) && (_clips.empty() || contains(_clips.back(), box));
}

void Renderer::drawText(const TextImage& text, const Rect& rect, const DrawState& state) {
    drawTexture(text, rect, state, false);
}

// Uses the colour and opacity passed in and takes only the transform from the state, so a caller
// who wants the state's opacity applied has to work it in first.
void Renderer::fillRect(const Rect& rect, const DrawState& state, const Color3B& color, uint8_t opacity) {
    if (opacity == 0) return;
    Command command;
    command.kind = Command::Kind::Fill;
    command.color = {color.r, color.g, color.b, opacity};
    AffineTransform toPixels = _designToPixels.concat(state.transform);
    if (!isAxisAligned(toPixels)) {
        command.kind = Command::Kind::Quad;
        command.whole = true;
        addQuadVertices(command, toPixels, rect);
        addCommand(command);
        return;
    }
    command.target = pixelBox(toPixels.apply(rect.origin), toPixels.apply({rect.getMaxX(), rect.getMaxY()}));
    if (_software) {
        command.box = softwarePlacement(command.target);
        // The box is exactly what gets filled here, so a solid fill may hide what it covers. In
        // the other branch the box has a margin and the fill is not marked.
        command.opaque = opacity == 255;
    } else {
        command.box = outwardBox(command.target.x, command.target.y, command.target.x + command.target.w,
                                 command.target.y + command.target.h);
    }
    addCommand(command);
}

void Renderer::prepare(const Texture& picture) const {
    // Tests _frame and not _blendOnFrame, which is settled anew for each list. A list that cannot
    // draw on the frame makes its textures as it is recorded.
    if (_frame) {
        picture.pixelsFor(_pictureDensity);  // drawn from its pixels
    } else {
        picture.textureFor(_sdl, _pictureDensity);
    }
}

// --- cheap blits and whole commands -----------------------------------------------

// A copy is hidden when a later opaque picture or fill covers its box, or a
// later picture of the same alpha shape at full opacity lies exactly over it
// (the stock's cards).
void Renderer::hideCovered() {
    for (size_t i = 0; i < _commands.size(); ++i) {
        Command& under = _commands[i];
        if (under.kind == Command::Kind::Quad) continue;
        for (size_t j = i + 1; j < _commands.size() && !under.hidden; ++j) {
            const Command& over = _commands[j];
            if (over.opaque) {
                // Both boxes are already cut to the target and clips, so only pixels the upper
                // command really paints count as cover.
                under.hidden = contains(over.box, under.box);
            } else if (over.kind == Command::Kind::Copy && under.kind == Command::Kind::Copy && !over.whole &&
                       !under.whole && over.shape == under.shape && over.color.a == 255 &&
                       over.blend == SDL_BLENDMODE_BLEND && under.blend == SDL_BLENDMODE_BLEND) {
                // Equal boxes are not enough, because they are cut. Under a clip of 0 to 10,
                // pictures placed at -5 and at 0, both 20 wide, have the same box but show
                // different parts.
                under.hidden = over.box == under.box &&
                               softwarePlacement(over.target) == softwarePlacement(under.target);
            }
        }
    }
}

// Grows the rectangles until none cuts through a command that must be drawn whole.
void Renderer::keepWholeCommandsUncut(std::vector<SDL_Rect>& rects) const {
    // Growing or merging a rectangle can make it cut another whole command, so passes repeat until
    // one changes nothing. This ends because command boxes lie inside the target.
    for (bool grown = true; grown;) {
        grown = false;
        for (SDL_Rect& area : rects) {
            for (const Command& command : _commands) {
                if (!command.whole || command.hidden || contains(area, command.box) ||
                    !SDL_HasIntersection(&area, &command.box))
                    continue;
                // An area of (0, 0, 10, 10) that cuts a command at (5, 5, 10, 10) becomes (0, 0,
                // 15, 15).
                SDL_UnionRect(&area, &command.box, &area);
                grown = true;
            }
        }
        if (grown) mergeRects(rects, DamageTracker::kMaxRects);
    }
}

// --- drawing the list -------------------------------------------------------------

void Renderer::draw(const SDL_Rect* area, bool clear) {
    // Someone else may have set a clip since the last frame.
    SDL_RenderSetClipRect(_sdl, nullptr);
    // The clip was just reset without setClip, so its record of SDL's state must be reset too, or
    // it could skip a clip that is needed.
    _sdlClipSet = false;
    if (clear) {
        setClip(area);
        SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 255);
        // SDL_RenderClear ignores the clip and would wipe the whole target, so a partial redraw
        // fills its own rectangle.
        if (area)
            SDL_RenderFillRect(_sdl, area);
        else
            SDL_RenderClear(_sdl);
    }
    for (const Command& command : _commands) {
        if (command.hidden || (area && !SDL_HasIntersection(&command.box, area))) continue;
        SDL_Rect clip;
        const SDL_Rect* use = command.clipped ? &command.clip : area;
        if (command.clipped && area) {
            // Not empty: the command's box lies inside its clip and was just found to touch the
            // area.
            SDL_IntersectRect(&command.clip, area, &clip);
            use = &clip;
        }
        setClip(use);
        issue(command);
    }
    setClip(nullptr);
}

void Renderer::setClip(const SDL_Rect* clip) {
    // SDL is called only when the clip changes. This holds only while clip changes during a replay
    // go through here.
    if (!clip && !_sdlClipSet) return;
    if (clip && _sdlClipSet && *clip == _sdlClip) return;
    SDL_RenderSetClipRect(_sdl, clip);
    _sdlClipSet = clip != nullptr;
    if (clip) _sdlClip = *clip;
}

// True means the command is dealt with, even if no pixel of it was left to draw; false leaves it
// to SDL.
bool Renderer::blendOnFrame(const Command& command) {
    if (!_blendOnFrame) return false;
    if (command.kind == Command::Kind::Copy) {
        // Copies whose pixels are at hand, in any blend mode; flipped ones come as flipped copies.
        if (!command.pixels || command.pixels->format->format != SDL_PIXELFORMAT_ARGB8888 ||
            command.flip != SDL_FLIP_NONE)
            return false;
    } else if (command.kind != Command::Kind::Fill || command.blend != SDL_BLENDMODE_BLEND) {
        return false;
    }
    // What SDL would touch: the command's pixels inside the clip it was given.
    SDL_Rect area = command.box;
    if (_sdlClipSet && !SDL_IntersectRect(&area, &_sdlClip, &area)) return true;
    const SDL_Rect whole{0, 0, _frame->w, _frame->h};
    if (!SDL_IntersectRect(&area, &whole, &area)) return true;
    SDL_RenderFlush(_sdl);  // what SDL has queued lies under this
    if (command.kind == Command::Kind::Fill) {
        blendFill(_frame, area, command.color);
    } else {
        // The full placement goes along with the cut area, so a stretched picture is sampled by
        // its whole size and not by the part being redrawn.
        drawPixels(_frame, area, command.pixels, softwarePlacement(command.target), command.color,
                   command.blend);
    }
    return true;
}

void Renderer::issue(const Command& command) {
    // Counts commands issued, not commands in the list: one that touches two damage rectangles
    // counts twice.
    ++_drawCalls;
    if (blendOnFrame(command)) return;
    // Two triangles that share the diagonal from the top left to the bottom right corner.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    switch (command.kind) {
        case Command::Kind::Copy:
            // These settings stay on the texture, which several commands may share, so each
            // command sets its own before drawing.
            SDL_SetTextureBlendMode(command.texture, command.blend);
            SDL_SetTextureColorMod(command.texture, command.color.r, command.color.g, command.color.b);
            SDL_SetTextureAlphaMod(command.texture, command.color.a);
            if (command.flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(_sdl, command.texture, nullptr, &command.target);
            } else {
                SDL_RenderCopyExF(_sdl, command.texture, nullptr, &command.target, 0, nullptr, command.flip);
            }
            break;
        case Command::Kind::Fill:
            SDL_SetRenderDrawBlendMode(_sdl, command.blend);
            SDL_SetRenderDrawColor(_sdl, command.color.r, command.color.g, command.color.b, command.color.a);
            SDL_RenderFillRectF(_sdl, &command.target);
            break;
        case Command::Kind::Quad:
            if (command.texture) {
                SDL_SetTextureBlendMode(command.texture, command.blend);
                // The tint is already in the vertices. A colour left on the texture by an earlier
                // copy would be multiplied in as well.
                SDL_SetTextureColorMod(command.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(command.texture, 255);
            } else {
                // Without a texture, SDL takes the blend mode from the renderer, where a clear or
                // a fill may have left another one.
                SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
            }
            SDL_RenderGeometry(_sdl, command.texture, &_vertices[command.firstVertex], 4, kIndices, 6);
            break;
    }
}

}  // namespace engine
