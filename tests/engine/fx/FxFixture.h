// Effects tests: a fresh engine, an asset folder of our own in /tmp, a
// retained parent node to hang effects on, and frames stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Engine.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"

// Derived fixtures that override SetUp or TearDown must call these versions: the base SetUp comes
// first, the base TearDown last.
class FxFixture : public ::testing::Test {
  protected:
    // Sixty steps make one second, which is how the tests turn durations into frame counts.
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        engine::Engine::getInstance().reset();
        _savedRoot = engine::FileUtils::getAssetRoot();
        engine::FileUtils::setAssetRoot(assets.path());
        parent = engine::Node::create();
        // Keeps the node alive across stepped frames; the release in TearDown balances it.
        parent->retain();
    }
    void TearDown() override {
        // Children go first, then the node, then whatever only the pool still holds, all before
        // the engine is reset.
        parent->removeAllChildren();
        parent->release();
        engine::AutoreleasePool::getInstance().drain();
        engine::Engine::getInstance().reset();
        engine::FileUtils::setAssetRoot(_savedRoot);
    }

    // Creates missing subfolders and replaces an earlier file of the same name.
    void writeAsset(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(assets.file(name)).parent_path());
        std::ofstream(assets.file(name), std::ios::binary | std::ios::trunc) << text;
    }
    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Engine::getInstance().stepFrame(kFrame);
    }

    TempDir assets;
    LogCapture log;
    engine::Node* parent = nullptr;

  private:
    std::string _savedRoot;
};
