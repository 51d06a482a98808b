#include "app/AppDelegate.h"

#include <memory>

#include "app/DesignResolution.h"
#include "app/GlobalSchedule.h"
#include "bridge/BridgeAd.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/scene/Scene.h"
#include "table/MainScene.h"

namespace {

// The ticker runs at 1/60 s in single precision (0.016666668).
constexpr float kGlobalTickInterval = 1.0f / 60.0f;
constexpr double kFrameInterval = 1.0 / 60;
// Only used when no host installed a view before launch.
constexpr engine::Size kFallbackFrame{640, 1136};

engine::View* ensureView() {
    engine::Engine& engine = engine::Engine::getInstance();
    if (!engine.getView()) engine.setView(std::make_unique<engine::View>("My Game", kFallbackFrame));
    return engine.getView();
}

}  // namespace

void AppDelegate::initGraphicsContextAttributes() {
    engine::GraphicsContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    engine::Engine::getInstance().setGraphicsContextAttributes(attributes);
}

bool AppDelegate::applicationDidFinishLaunching() {
    BridgeAd::Init();
    GlobalSchedule::getInstance()->start(kGlobalTickInterval, 0);

    engine::Engine& engine = engine::Engine::getInstance();
    engine::View* view = ensureView();
    engine.setAnimationInterval(kFrameInterval);
    // A ratio that fits no row (not a number) keeps the engine's default.
    if (auto design = designResolutionForFrame(view->getFrameSize())) {
        view->setDesignResolutionSize(design->width, design->height, engine::ResolutionPolicy::ShowAll);
    }

    BridgeAd::cacheInterstritial();
    // The table reads appearance rows and texts while it is built.
    JsonManager::getInstance()->init();
    engine.runWithScene(MainScene::createScene());
    // The analytics SDK is not part of this build: its account registration
    // (device id, account, anonymous type) is skipped.
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Engine::getInstance().stopAnimation();
    DataManager::getInstance()->submitArchieveData();
}

void AppDelegate::applicationWillEnterForeground() { engine::Engine::getInstance().startAnimation(); }
