// The headless host: frames of exactly 1/60 s of virtual time, the engine's
// clock virtual too (starting at --now), drawing into a frame-sized software
// surface, no display and no sound device needed. Links the game would open
// are only logged. Owns the frame surface the engine draws into.
#pragma once

#include "host/FrameDriver.h"
#include "host/FrameSurface.h"
#include "host/Options.h"

namespace host {

class HeadlessRunner : public FrameDriver {
  public:
    // One frame of virtual time; the clock advances by the very value the frame steps.
    static constexpr float kFrameSeconds = 1.0f / 60;

    // Before the game launches: clock, surface, renderer. False (and a log line) when it fails.
    bool prepare(const HostOptions& options);

    void runFrames(long count) override;
    void saveScreenshot(const std::string& path) override;

  private:
    FrameSurface _surface;
};

}  // namespace host
