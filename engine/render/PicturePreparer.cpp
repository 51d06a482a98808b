#include "engine/render/PicturePreparer.h"

#include <utility>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

PicturePreparer::PicturePreparer(std::vector<std::string> files) : _files(std::move(files)) {}

bool PicturePreparer::step(const Renderer* renderer) {
    if (_decoded) {
        if (renderer) renderer->prepare(*_decoded);
        _decoded.reset();
        ++_next;
        return _next < _files.size();
    }
    // A picture that cannot be loaded has been logged by the cache: on to the next.
    while (_next < _files.size() && !(_decoded = TextureCache::getInstance().load(_files[_next]))) ++_next;
    return _decoded != nullptr;
}

}  // namespace engine
