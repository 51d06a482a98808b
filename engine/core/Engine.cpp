#include "engine/core/Engine.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/DrawScene.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameDirty.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

Engine& Engine::getInstance() {
    // Never destroyed: nodes released during process exit must still find it.
    static Engine* engine = new Engine();
    return *engine;
}

// From here on the engine's lines go to the system's log.
Engine::Engine() {
    setLogOutput(platform::writeLog);
    install(this);
}

void Engine::setView(std::unique_ptr<View> view) {
    _view = std::move(view);
    markFrameDirty();
}

Size Engine::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size(); }

void Engine::runWithScene(Scene* scene) {
    if (!scene || scene == _runningScene) return;
    _replacingScene = true;
    RefPtr<Scene> next(scene);
    if (_runningScene) _runningScene->cleanup();
    _runningScene = std::move(next);
    _replacingScene = false;
    markFrameDirty();
}

// While no frame runs, a write may wait for the store's lock; while frames run it is kept for later.
void Engine::stopAnimation() {
    _animating = false;
    KeyValueStore::getInstance().setLockWait(KeyValueStore::kIdleLockWaitMs);
}

void Engine::startAnimation() {
    _animating = true;
    KeyValueStore::getInstance().setLockWait(KeyValueStore::kFrameLockWaitMs);
    markFrameDirty();
}

void Engine::end() {
    KeyValueStore::getInstance().setLockWait(KeyValueStore::kIdleLockWaitMs);
    if (_runningScene) {
        RefPtr<Scene> scene = std::move(_runningScene);
        // Destroyed now, so what the scene saves in its destructor is saved before the process ends.
        scene->cleanup();
        scene = nullptr;
        AutoreleasePool::getInstance().drain();
    }
    KeyValueStore::getInstance().flushPendingWrites();
    _ended = true;
}

bool Engine::stepFrame(float dt) {
    if (!_animating || _ended) return false;
    _totalTime += dt;
    ++_frameCount;
    _actionManager.update(dt);
    _scheduler.update(dt);
    AutoreleasePool::getInstance().drain();
    KeyValueStore::getInstance().flushPendingWrites();
    if (!isFrameDirty() || !_renderer || !_runningScene || !_view) {
        PictureDecoder::getInstance().decodeNextRequested();  // an idle frame, where there are no workers
        KeyValueStore::getInstance().checkpointIfDue();       // and where no player waits on the store
        return false;
    }
    takeFrameDirty();
    drawScene(*_renderer, _runningScene, *_view);
    return true;
}

void Engine::drawNow() {
    if (!_renderer || !_runningScene || !_view) return;
    takeFrameDirty();
    drawScene(*_renderer, _runningScene, *_view);
}

void Engine::reset() {
    _touchDispatcher.touchCancelled({0, 0});
    _actionManager.removeAllActions();
    _scheduler.unscheduleAll();
    if (_runningScene) {
        _runningScene->cleanup();
        _runningScene = nullptr;
    }
    _scheduler.update(0);  // drops the removed timers
    AutoreleasePool::getInstance().drain();
    _animating = true;
    KeyValueStore::getInstance().setLockWait(KeyValueStore::kFrameLockWaitMs);
    _ended = false;
    _totalTime = 0;
    _frameCount = 0;
    _replacingScene = false;
    markFrameDirty();
}

}  // namespace engine
