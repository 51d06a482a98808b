// The application delegate: the hooks the engine calls at launch and when the
// app goes to the background and comes back. The game derives one; exactly
// one exists per process, made by the game's library-load hook.
#pragma once

namespace engine {

struct GraphicsContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
  public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGraphicsContextAttributes() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
