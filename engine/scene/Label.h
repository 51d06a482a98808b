// One line (or a wrapped block) of text in a system font. "Arial" maps to
// Liberation Sans; characters it lacks (Chinese) fall back to the CJK font.
// The content size is the size of the rendered text; the text is drawn in
// the node's colour (setColor / setTextColor). Default anchor (0.5, 0.5).
#pragma once

#include <memory>
#include <string>

#include "engine/render/TextRaster.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class Label : public Node {
  public:
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize);
    bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _font; }
    void setTextColor(const Color3B& color) { setColor(color); }
    // Wraps the text inside this width (0 = one line per '\n').
    void setWrapWidth(float width);
    float getWrapWidth() const { return _wrapWidth; }
    void setAlignment(TextAlignment alignment);

    void draw(Renderer& renderer, const DrawState& state) override;
    const char* typeName() const override { return "Label"; }
    bool hasText() const override { return true; }
    std::string text() const override { return _text; }

  protected:
    Label();

  private:
    void updateContent();
    TextStyle style(float density) const;
    // The image to draw at this many pixels per point: the layout image at 1,
    // else one made at that density (kept until the text or the density changes).
    const TextImage* imageFor(float pixelsPerPoint);

    std::string _text;
    std::string _font = "Arial";
    float _fontSize = 24;
    float _wrapWidth = 0;
    TextAlignment _alignment = TextAlignment::Left;
    std::shared_ptr<TextImage> _image;  // at 1 pixel per point: gives the content size
    std::shared_ptr<TextImage> _sharpImage;
    float _sharpDensity = 1;
};

}  // namespace engine
