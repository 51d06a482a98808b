// A picture from an image file (path relative to the asset root). Its content
// size is the picture's size; a missing picture logs one line, draws nothing
// and has content size 0. Default anchor (0.5, 0.5).
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Texture;

class Sprite : public Node {
  public:
    static Sprite* create(const std::string& file);
    // A sprite with no picture (content size 0) until setTexture.
    static Sprite* create();
    bool init() override;
    bool initWithFile(const std::string& file);

    // Loads (cached) and shows another picture; the content size follows it.
    void setTexture(const std::string& file);
    const std::string& getFile() const { return _file; }
    // False when the file could not be loaded.
    bool hasTexture() const { return _texture != nullptr; }
    // Additive blending (effects).
    void setAdditiveBlending(bool additive) {
        _additive = additive;
        markDirty();
    }

    void draw(Renderer& renderer, const DrawState& state) override;
    const char* typeName() const override { return "Sprite"; }
    std::string imageFile() const override { return _file; }

  protected:
    Sprite();

  private:
    std::string _file;
    std::shared_ptr<Texture> _texture;
    bool _additive = false;
};

}  // namespace engine
