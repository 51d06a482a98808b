// An offscreen picture of a given size in pixels: begin, draw node trees into
// it, end, then save it as PNG or JPEG in the writable directory.
#pragma once

#include <memory>
#include <string>

#include "engine/render/SdlHandle.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;

class RenderTarget : public Ref {
  public:
    enum class Format { PNG, JPEG };

    static RenderTarget* create(int width, int height);
    bool init(int width, int height);
    ~RenderTarget() override;

    void begin();
    // Draws the tree scaled from design points to this target's pixels (show-all).
    void visit(Node* node);
    void end();
    // Into getWritablePath() + fileName; false (and a log line) when it fails.
    bool saveToFile(const std::string& fileName, Format format);
    SDL_Surface* surface() const { return _surface.get(); }

  protected:
    RenderTarget() = default;

  private:
    SdlHandle<SDL_Surface> _surface;
    SdlHandle<SDL_Renderer> _renderer;  // draws into _surface
    std::unique_ptr<Renderer> _drawer;  // over _renderer, made on first visit
};

}  // namespace engine
