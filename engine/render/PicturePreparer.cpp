#include "engine/render/PicturePreparer.h"

#include <utility>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

PicturePreparer::PicturePreparer(std::vector<std::string> files) : _files(std::move(files)) {}

bool PicturePreparer::step(const Renderer* renderer) {
    if (!_loadedAll) {
        // Headers only, so the workers have every decode at once. A picture that
        // cannot be loaded has been logged by the cache: passed over.
        for (const std::string& file : _files) {
            if (std::shared_ptr<Texture> picture = TextureCache::getInstance().load(file))
                _loaded.push_back(std::move(picture));
        }
        _loadedAll = true;
        return !_loaded.empty();
    }
    if (_nextReady < _loaded.size()) {
        const Texture& picture = *_loaded[_nextReady];
        // A decode still under way is waited for in a later frame, not in this one.
        const int density = renderer ? renderer->pictureDensity() : TextureCache::getInstance().density();
        if (PictureDecoder::hasWorkers() && !picture.isReady(density)) return true;
        if (renderer) {
            renderer->prepare(picture);
        } else {
            picture.pixelSizeFor(density);  // takes its pixels
        }
        _loaded[_nextReady++].reset();
    }
    return _nextReady < _loaded.size();
}

}  // namespace engine
