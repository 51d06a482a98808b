/*
 * Shows one picture through a sprite that draw() paints itself, so the sprite never joins the
 * child list. init() makes the sprite, and loadTexture() and getFile() use it unchecked, so init()
 * must have succeeded first.
 */
#include "engine/ui/ImageView.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/scene/DrawTree.h"
#include "engine/scene/Sprite.h"

namespace engine {

ImageView::ImageView() = default;

ImageView::~ImageView() = default;

ImageView* ImageView::create(const std::string& file) {
    ImageView* view = create();
    if (view) view->loadTexture(file);
    return view;
}

ImageView* ImageView::create() { return initAndAutorelease(new (std::nothrow) ImageView()); }

bool ImageView::init() {
    if (!Widget::init()) return false;
    if (!_image) {
        _image = Sprite::create();
        if (!_image) return false;
    }
    return true;
}

void ImageView::loadTexture(const std::string& file) {
    _image->setTexture(file);
    // Read after setTexture(), so the view takes the new picture's size; the virtual call also
    // recentres the sprite.
    setContentSize(_image->getContentSize());
}

const std::string& ImageView::getFile() const { return _image->getFile(); }

std::string ImageView::imageFile() const { return _image->getFile(); }

// The picture stays at its own size, centred in whatever size the view is given.
void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The sprite is null until init() has made it.
    if (_image) _image->setPosition(size.width / 2, size.height / 2);
}

void ImageView::draw(Renderer& renderer, const DrawState& state) { drawPart(renderer, _image, state); }

}  // namespace engine
