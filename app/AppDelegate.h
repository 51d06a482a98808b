// The game's application delegate: the hooks the engine calls at launch and
// when the app goes to the background or returns. Exactly one exists per
// process; the library-load hook makes it on the heap and it is never freed.
#pragma once

#include "engine/core/Application.h"

class AppDelegate : public engine::Application {
  public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // RGBA 8-8-8-8, depth 24, stencil 8.
    void initGraphicsContextAttributes() override;
    // Bridge, ticker, view and design resolution, content tables, the table scene.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, then saves the table through the archive callback.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop.
    void applicationWillEnterForeground() override;
};
