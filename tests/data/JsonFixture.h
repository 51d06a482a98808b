// Fixture of the content-table tests: the data fixture plus an asset root of
// our own in the temporary folder, where a test writes the table files it
// needs, a design resolution for the picture-size suffix, and an empty
// JsonManager.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DataFixture.h"
#include "data/JsonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"

namespace data_test {

class JsonTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        _assets = _dir + "/assets/";
        std::filesystem::create_directories(_assets + "English_Json");
        std::filesystem::create_directories(_assets + "Chinese_Json");
        engine::FileUtils::setAssetRoot(_assets);
        useDesignSize(640, 1136);
        json()->resetForTests();
    }

    void TearDown() override {
        json()->resetForTests();
        DataTest::TearDown();
    }

    static JsonManager* json() { return JsonManager::getInstance(); }

    static void useDesignSize(float width, float height) {
        auto view = std::make_unique<engine::View>("data tests", engine::Size{width, height});
        view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::ShowAll);
        engine::Engine::getInstance().setView(std::move(view));
    }

    // Writes a table file under the asset root, e.g. "English_Json/Text.json".
    void writeAsset(const std::string& name, const std::string& contents) {
        std::ofstream out(_assets + name, std::ios::binary);
        out << contents;
    }

    std::string _assets;
};

}  // namespace data_test
