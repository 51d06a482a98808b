// A touchable widget made from one normal-state picture, with an optional
// title drawn centred on it. Touch is enabled by default.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class Sprite;
class Label;

class Button : public Widget {
  public:
    static Button* create(const std::string& normalImage);
    static Button* create();
    bool init() override;

    void loadTextureNormal(const std::string& file);
    // The picture node, e.g. to tint or fade it.
    Sprite* getRendererNormal() const { return _normal; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleColor(const Color3B& color);
    Label* getTitleLabel() const { return _title; }

    // The picture keeps its size; picture and title stay centred.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const DrawState& state) override;
    const char* typeName() const override { return "Button"; }
    std::string imageFile() const override;
    bool hasText() const override { return _title != nullptr; }
    std::string text() const override { return getTitleText(); }

  protected:
    Button();
    ~Button() override;

  private:
    void placeTitle();
    // The title label, made on first use.
    Label* title();

    RefPtr<Sprite> _normal;  // drawn by draw()
    RefPtr<Label> _title;    // drawn by draw() above the picture
};

}  // namespace engine
