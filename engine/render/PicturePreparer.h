// Gets pictures ready before they are first shown, a little at a time. The
// first step loads them all (their headers read, their decodes asked of the
// workers); each next one takes one picture's pixels once decoded and makes
// its texture for the renderer, so no single frame pays for a large picture's
// first use and the first frame that shows it finds it ready.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;
class Texture;

class PicturePreparer {
  public:
    explicit PicturePreparer(std::vector<std::string> files);

    // Does the next step; false once every picture is ready. Without a
    // renderer the pictures are only decoded.
    bool step(const Renderer* renderer);

  private:
    std::vector<std::string> _files;
    std::vector<std::shared_ptr<Texture>> _loaded;  // waiting for their pixels, in order
    bool _loadedAll = false;
    size_t _nextReady = 0;
};

}  // namespace engine
