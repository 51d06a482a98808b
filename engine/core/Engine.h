// The engine object: the view, the running scene, the frame loop and its
// interval, the action manager, the scheduler and the touch dispatcher.
// One per process (getInstance); runs on the rendering thread only.
//
// A frame (stepFrame): actions step, then timers, then the autorelease pool
// drains, then the frame is drawn if anything changed. While the loop is
// stopped (stopAnimation) nothing is stepped or drawn.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/core/Application.h"
#include "engine/core/View.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/NodeServices.h"
#include "engine/schedule/Scheduler.h"
#include "engine/ui/TouchDispatcher.h"

namespace engine {

class Scene;
class Renderer;

class Engine final : private NodeServices {
  public:
    static Engine& getInstance();

    // --- view -----------------------------------------------------------------
    View* getView() const { return _view.get(); }
    void setView(std::unique_ptr<View> view);
    // The design resolution in design points (the "window size" the game lays out in).
    Size getWinSize() const;
    void setGraphicsContextAttributes(const GraphicsContextAttributes& attributes) {
        _attributes = attributes;
    }
    const GraphicsContextAttributes& getGraphicsContextAttributes() const { return _attributes; }

    // --- scene ------------------------------------------------------------------
    // Runs the scene as the running scene (retained); replaces any earlier one.
    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    // True while the running scene is being replaced (then dialogs must not be opened).
    bool isReplacingScene() const { return _replacingScene; }

    // --- frame loop -------------------------------------------------------------
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    // Destroys the running scene (its destructor runs now), then asks the host's loop to end.
    void end();
    bool hasEnded() const { return _ended; }
    // Seconds of frame time since the engine started (virtual in the headless runner).
    double getTotalTime() const { return _totalTime; }
    uint64_t getFrameCount() const { return _frameCount; }

    // Steps one frame of dt seconds. Returns true when the frame was drawn.
    bool stepFrame(float dt);
    // Where frames are drawn; null = nothing is drawn (tests).
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    // Draws the running scene now (screenshots), dirty or not.
    void drawNow();

    ActionManager& getActionManager() { return _actionManager; }
    Scheduler& getScheduler() { return _scheduler; }
    TouchDispatcher& getTouchDispatcher() { return _touchDispatcher; }

    // Tears everything down (tests: a fresh engine for the next case).
    void reset();

  private:
    Engine();
    // What its nodes use: the engine installs itself as their services.
    ActionManager& actionManager() override { return _actionManager; }
    Scheduler& scheduler() override { return _scheduler; }
    Size designSize() const override { return getWinSize(); }

    std::unique_ptr<View> _view;
    GraphicsContextAttributes _attributes;
    RefPtr<Scene> _runningScene;
    bool _replacingScene = false;
    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _ended = false;
    double _totalTime = 0;
    uint64_t _frameCount = 0;
    Renderer* _renderer = nullptr;
    ActionManager _actionManager;
    Scheduler _scheduler;
    TouchDispatcher _touchDispatcher;
};

}  // namespace engine
