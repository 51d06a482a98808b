#include "engine/ui/ImageView.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

ImageView::ImageView() = default;

ImageView::~ImageView() {
    if (_image) _image->release();
}

ImageView* ImageView::create(const std::string& file) {
    auto* view = new (std::nothrow) ImageView();
    if (view && view->init()) {
        view->loadTexture(file);
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView* ImageView::create() {
    auto* view = new (std::nothrow) ImageView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    if (!_image) {
        _image = Sprite::create();
        if (!_image) return false;
        _image->retain();
    }
    return true;
}

void ImageView::loadTexture(const std::string& file) {
    _image->setTexture(file);
    setContentSize(_image->getContentSize());
}

const std::string& ImageView::getFile() const { return _image->getFile(); }

std::string ImageView::imageFile() const { return _image->getFile(); }

// The picture stays at its own size, centred in whatever size the view is given.
void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (_image) _image->setPosition(size.width / 2, size.height / 2);
}

void ImageView::draw(Renderer& renderer, const DrawState& state) { renderer.drawPart(_image, state); }

}  // namespace engine
