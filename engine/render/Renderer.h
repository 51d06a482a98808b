// Draws a frame's list of pictures, texts and fills through SDL's 2D
// renderer: opacity and tint as displayed values, clipped to the clip boxes
// the list was built with, the design area mapped into the target by the
// given design->pixel transform. A walk of a node tree builds the list
// (scene/DrawTree.h): the renderer knows draw commands, not nodes.
// Pictures are drawn in the variant nearest the mapping's pixels per point
// (Texture.h); sizes and places stay in design points.
// The desktop renders into a window, the headless runner into a software
// surface of the frame's size. Does not own the SDL renderer, but when it is
// destroyed it takes back the textures pictures made for that renderer, so
// destroy it before the SDL renderer.
//
// A frame is first walked into a list of draw commands, then the list is
// drawn. With damage tracking (software targets whose pixels stay between
// frames) only the rectangles where a node's commands changed are cleared and
// drawn again, clipped to them, in the normal order: a frame pixel for pixel
// the full redraw, at the cost of what changed. On software targets pictures
// wholly hidden under an opaque one are skipped, opaque pictures are copied
// without blending and large scaled pictures come from a cache of scaled
// copies. Given the surface a software renderer draws into, the renderer
// draws fills and copies (blended, additive, tinted, stretched) onto it
// itself from the pictures' own pixels (SurfaceBlend.h), the same pixels
// faster, and makes no texture of them; only rotated quads and copies a clip
// cuts while stretching them are SDL's. The per-frame path allocates nothing once its vectors have grown.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/DamageTracker.h"

namespace engine {

// Where and how a node draws: its space, displayed opacity and tint.
struct DrawState {
    AffineTransform transform;  // node space -> design points of the window
    uint8_t opacity = 255;      // displayed opacity
    Color3B color;              // displayed tint
};

class Texture;
class TextImage;
class ScaledPictures;

class Renderer {
  public:
    // Hands the rectangles drawn in a frame (target pixels) to whoever shows them.
    using Presenter = std::function<void(const std::vector<SDL_Rect>& drawn)>;

    // `frame`: the surface a software `sdlRenderer` draws into, when the caller has it.
    explicit Renderer(SDL_Renderer* sdlRenderer, SDL_Surface* frame = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    SDL_Renderer* sdl() const { return _sdl; }

    // Redraw only what changed from one drawn frame to the next (the target must keep its pixels).
    void setDamageTracking(bool enabled);
    bool isDamageTracking() const { return _tracking; }
    // The next frame draws everything (the target's pixels were lost).
    void invalidate() { _damage.invalidate(); }
    // Replaces SDL_RenderPresent after each drawFrame that drew anything.
    void setPresenter(Presenter presenter) { _presenter = std::move(presenter); }

    // --- the list: built by a walk of a tree, then drawn -----------------------
    // Starts a list mapped by `designToPixels`, with nothing drawn outside
    // `clipInPixels` where given (the letterboxed design area).
    void beginList(const AffineTransform& designToPixels, const Rect* clipInPixels);
    // Where an item stands in the draw order: its parent's place, its z-order
    // and order of arrival. An item that moves in the order damages its box.
    static uint64_t drawOrder(uint64_t parentOrder, int zOrder, uint64_t orderOfArrival);
    // The commands drawn between beginItem and endItem are one item's (a
    // node's), which the damage tracker knows by `serial`.
    void beginItem(uint64_t order);
    void endItem(uint64_t serial);
    // Clips what follows to a box of `size` at `nodeToDesign`, inside the clip
    // already set; false when the clip leaves nothing to draw. Pairs with popClip.
    bool pushClip(const AffineTransform& nodeToDesign, const Size& size);
    void popClip();
    void endList();
    // Draws the list as the frame (bars black): with damage tracking only where
    // items changed since the last frame; then presents what it drew.
    void drawFrame();
    // Draws the whole list into whatever target is current.
    void drawList();
    // Pixels per design point of the tree being drawn (the view's scale).
    float pixelsPerPoint() const;
    // The picture variant this renderer last drew with (1 to 3).
    int pictureDensity() const { return _pictureDensity; }

    // What the last drawFrame did: the rectangles it drew (target pixels) and
    // the SDL draw calls it made.
    const std::vector<SDL_Rect>& lastDrawn() const { return _drawn; }
    size_t lastDrawCalls() const { return _drawCalls; }

    // Primitives for Node::draw; `rect` is in the node's own space, state maps it to design points.
    void drawTexture(const Texture& texture, const Rect& rect, const DrawState& state, bool additive);
    void drawText(const TextImage& text, const Rect& rect, const DrawState& state);
    void fillRect(const Rect& rect, const DrawState& state, const Color3B& color, uint8_t opacity);
    // Makes the picture's texture (or takes its pixels, where this renderer
    // draws from them) for the variant this renderer last drew with, so the
    // picture's first draw finds it ready.
    void prepare(const Texture& picture) const;

  private:
    // Also picks the picture variant this mapping draws.
    void setDesignToPixels(const AffineTransform& designToPixels);
    struct Command {
        enum class Kind : uint8_t { Copy, Fill, Quad };
        Kind kind = Kind::Copy;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        bool clipped = false;                 // by a clipping node or the design area
        bool whole = false;                   // may not be cut by a damage rectangle (see draw())
        bool hidden = false;                  // under an opaque picture
        SDL_Color color{255, 255, 255, 255};  // colour and alpha modulation, or the fill
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // the texture's pixels, where they are at hand (scaled copies)
        uint64_t picture = 0;           // the picture's id, 0 for fills
        uint64_t shape = 0;             // the picture's alpha shape
        bool opaque = false;            // covers `box` with opaque pixels
        SDL_Rect clip{};                // pixels, when clipped
        SDL_Rect box{};                 // the pixels it can touch, inside the clip
        SDL_FRect target{};             // copies and fills
        size_t firstVertex = 0;         // quads: four in _vertices
    };

    void addCommand(Command& command);
    void addQuadVertices(Command& command, const AffineTransform& toPixels, const Rect& rect);
    void hideCovered();
    void keepWholeCommandsUncut(std::vector<SDL_Rect>& rects) const;
    // Draws the list inside `area` (null: everywhere), clearing it to black first when asked.
    void draw(const SDL_Rect* area, bool clear);
    void issue(const Command& command);
    // Whether a box lies wholly inside the target and the current clip.
    bool insideClip(const SDL_Rect& box) const;
    // Blends a fill or a copy onto the frame surface here; false when SDL must draw it.
    bool blendOnFrame(const Command& command);
    void setClip(const SDL_Rect* clip);
    void present();
    SDL_Rect targetRect() const;

    SDL_Renderer* _sdl;
    bool _software = false;
    SDL_Surface* _frame = nullptr;  // ARGB8888, when the software renderer's surface is known
    bool _blendOnFrame = false;     // this frame maps pixels 1:1 onto _frame
    bool _tracking = false;
    Presenter _presenter;
    AffineTransform _designToPixels;
    int _pictureDensity = 1;
    SDL_Rect _target{};            // the target's pixels (its logical size where it has one)
    std::vector<SDL_Rect> _clips;  // in pixels; nested clips are intersected
    std::vector<Command> _commands;
    std::vector<SDL_Vertex> _vertices;
    // The node whose commands are being collected.
    uint64_t _nodeHash = 0;
    SDL_Rect _nodeBox{};
    size_t _nodeCommands = 0;
    DamageTracker _damage;
    std::vector<SDL_Rect> _drawn;
    size_t _drawCalls = 0;
    std::unique_ptr<ScaledPictures> _scaled;
    // The clip last given to SDL, so runs of commands under one clip set it once.
    bool _sdlClipSet = false;
    SDL_Rect _sdlClip{};
};

}  // namespace engine
