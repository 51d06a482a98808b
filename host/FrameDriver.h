// What the script player needs from a host: running frames and drawing the
// frame into a picture. The headless runner steps virtual time; the window
// runs real frames. Everything else a script does goes to the engine directly.
#pragma once

#include <string>

namespace host {

class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    // Runs `count` frames; stops early when the engine ends.
    virtual void runFrames(long count) = 0;
    // Draws the frame now and saves it as PNG; a failure is logged, not fatal.
    virtual void saveScreenshot(const std::string& path) = 0;
};

}  // namespace host
