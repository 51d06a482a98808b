// A widget that shows one picture; content size from the picture.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class Sprite;

class ImageView : public Widget {
  public:
    static ImageView* create(const std::string& file);
    static ImageView* create();
    bool init() override;

    void loadTexture(const std::string& file);
    const std::string& getFile() const;
    Sprite* getImageNode() const { return _image; }

    // The picture keeps its size, centred in the view.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const DrawState& state) override;
    const char* typeName() const override { return "ImageView"; }
    std::string imageFile() const override;

  protected:
    ImageView();
    ~ImageView() override;

  private:
    RefPtr<Sprite> _image;  // drawn by draw(), not a child
};

}  // namespace engine
