// Gets pictures ready before they are first shown, a little at a time: each
// step either decodes the next picture into the cache or makes its texture
// for the renderer, so no single frame pays for a large picture's first use
// and the first frame that shows it finds it ready.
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
    size_t _next = 0;
    std::shared_ptr<Texture> _decoded;  // the next picture, waiting for its texture
};

}  // namespace engine
