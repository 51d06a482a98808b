// Rendered text: a TextImage is a picture of white text (tinted when drawn),
// made by TextCache from a text and its style and shared by every label that
// shows the same text. The cache owns its images through shared pointers; a
// label holds one too, so an image lives while anything shows it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/Texture.h"

namespace engine {

class TextImage : public Texture {
  public:
    using Texture::Texture;
};

struct TextStyle {
    std::string font = "Arial";
    float size = 24;
    float wrapWidth = 0;  // 0 = no wrapping
    int alignment = 0;    // 0 left, 1 centre, 2 right
    // Pixels per design point of the picture: labels lay out at 1 and draw an
    // image made at the frame's scale, so text stays sharp in any frame.
    float density = 1;
    bool operator<(const TextStyle& o) const;
};

class TextCache {
  public:
    static TextCache& getInstance();
    // Never null: an empty text or a missing font gives a 0-size image.
    std::shared_ptr<TextImage> render(const std::string& text, const TextStyle& style);
    void clear();

  private:
    // Texts no node shows any more are dropped once the cache grows past this,
    // so a clock label that changes every second does not grow it for ever.
    static constexpr size_t kSoftLimit = 256;
    void dropUnused();

    std::map<std::pair<std::string, TextStyle>, std::shared_ptr<TextImage>> _images;
};

}  // namespace engine
