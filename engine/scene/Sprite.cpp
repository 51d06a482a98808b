#include "engine/scene/Sprite.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite() = default;

Sprite* Sprite::create(const std::string& file) {
    return initAndAutorelease(new (std::nothrow) Sprite(), &Sprite::initWithFile, file);
}

Sprite* Sprite::create() { return initAndAutorelease(new (std::nothrow) Sprite()); }

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// A missing picture still makes a sprite (it draws nothing): the game keeps
// working with an incomplete asset folder.
bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    _file = file;
    _texture = TextureCache::getInstance().load(file);
    setContentSize(_texture ? _texture->getSize() : Size());
    markDirty();
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (!_texture) return;
    renderer.drawTexture(*_texture, Rect(Vec2(), getContentSize()), state, _additive);
}

}  // namespace engine
