// A clean engine for each test: a 640x1136 view, a running scene, no renderer.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace engine::test {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine& e = Engine::getInstance();
        e.reset();
        e.setView(std::make_unique<View>("test", Size(640, 1136)));
        e.getView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        e.runWithScene(scene);
    }
    void TearDown() override { Engine::getInstance().reset(); }

    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Engine::getInstance().stepFrame(dt);
    }

    Scene* scene = nullptr;
};

}  // namespace engine::test
