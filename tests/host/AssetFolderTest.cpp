// The game reads every asset through the engine's one file layer and writes
// only to the data folder it is given, so any folder works for either: here
// both have spaces and non-ASCII characters in their paths, as an app's
// storage path or a user's home folder may.
#include <gtest/gtest.h>

#include <filesystem>

#include "ChildProcess.h"
#include "HostTestSupport.h"

namespace hosttest {
namespace {

class AssetFolderTest : public ScratchTest {
  protected:
    // Deals the same game (fixed clock) with Chinese texts, so pictures, tables,
    // layouts and both fonts are read, and saves what the player sees.
    Finished dealAndShoot(const std::string& assets, const std::string& dataDir, const std::string& shot) {
        return runKlondike({"--headless", "--assets", assets, "--data-dir", dataDir, "--now", "1700000000",
                            "--lang", "zh", "--script", "-"},
                           "wait 3\nscreenshot " + shot + "\n");
    }
};

TEST_F(AssetFolderTest, AssetsAndDataInFoldersWithSpacesAndNonAsciiPlayAsFromTheBuiltFolder) {
    const std::string assets = path("牌桌 素材 (Ünïcode)/assets");
    const std::string dataDir = path("存档 with spaces");
    std::filesystem::create_directories(assets);
    std::filesystem::copy(KLONDIKE_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);

    const Finished built = dealAndShoot(KLONDIKE_TEST_ASSETS, path("data"), path("built.png"));
    const Finished moved = dealAndShoot(assets, dataDir, path("moved.png"));
    ASSERT_EQ(built.status, 0) << built.err;
    ASSERT_EQ(moved.status, 0) << moved.err;

    EXPECT_EQ(moved.err.find("cannot"), std::string::npos) << moved.err;
    EXPECT_EQ(readPngSize(path("moved.png")).width, 640u);
    EXPECT_TRUE(readFile(path("moved.png")) == readFile(path("built.png")))
        << "the table from the moved folder looks different";
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/store.sqlite"));
}

}  // namespace
}  // namespace hosttest
