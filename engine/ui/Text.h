// A text widget: string, font, size, colour and an optional wrapping area
// (width wraps the text; height, when set, is the content height).
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine {

class Text : public Widget {
  public:
    static Text* create(const std::string& text, const std::string& font, float fontSize);
    static Text* create();
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& font);
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(const Color4B& color);
    // (0, 0) = no area: one line, content size from the text.
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextAlignment alignment);
    Label* getLabel() const { return _label; }

    // Keeps the text centred (top-aligned when an area height is set).
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const DrawState& state) override;
    const char* typeName() const override { return "Text"; }
    bool hasText() const override { return true; }
    std::string text() const override { return getString(); }

  protected:
    Text();
    ~Text() override;

  private:
    void updateSize();
    void placeLabel();

    RefPtr<Label> _label;  // drawn by draw()
    Size _area;
    uint8_t _textAlpha = 255;  // the text colour's alpha, multiplied into the opacity when drawn
};

}  // namespace engine
