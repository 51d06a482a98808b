// A container widget (a panel): optional solid background colour with its own
// opacity, optional background picture, optional clipping of its children.
// Default anchor (0, 0). The background picture is drawn centred, at its own
// size, under the children.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class Sprite;

class Layout : public Widget {
  public:
    enum class BackgroundColorType { None, Solid };

    static Layout* create();
    bool init() override;

    void setBackgroundColorType(BackgroundColorType type);
    BackgroundColorType getBackgroundColorType() const { return _colorType; }
    void setBackgroundColor(const Color3B& color);
    const Color3B& getBackgroundColor() const { return _backgroundColor; }
    // Separate from the node's own opacity.
    void setBackgroundColorOpacity(uint8_t opacity);
    uint8_t getBackgroundColorOpacity() const { return _backgroundColorOpacity; }

    // Shows the picture under the children; does not change the content size.
    void setBackgroundImage(const std::string& file);
    const std::string& getBackgroundImageFile() const { return _backgroundFile; }
    // The picture's size, (0, 0) without a picture.
    Size getBackgroundImageTextureSize() const;
    // The picture's node (null without one), e.g. to change its opacity.
    Sprite* getBackgroundImageNode() const { return _backgroundImage; }
    void setBackgroundImageOpacity(uint8_t opacity);

    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return _clipping; }
    bool clipsChildren() const override { return _clipping; }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const DrawState& state) override;
    const char* typeName() const override { return "Layout"; }
    std::string imageFile() const override { return _backgroundFile; }

  protected:
    Layout();
    ~Layout() override;

  private:
    void placeBackgroundImage();

    BackgroundColorType _colorType = BackgroundColorType::None;
    Color3B _backgroundColor;
    uint8_t _backgroundColorOpacity = 255;
    std::string _backgroundFile;
    RefPtr<Sprite> _backgroundImage;  // drawn by draw(), not a child
    bool _clipping = false;
};

}  // namespace engine
