// `cmake --install` into a temporary prefix: the executable, the assets, the
// icon in the usual sizes and a desktop entry; the installed executable finds
// its assets relative to itself, wherever the prefix is moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "HostTestSupport.h"

namespace hosttest {
namespace {

namespace fs = std::filesystem;

using InstallTest = ScratchTest;

// The same deal on the same virtual clock, drawn after the deal has landed.
const std::vector<std::string> kDealtTable = {"--headless", "--now", "1700000000", "--frames", "120"};

TEST_F(InstallTest, InstalledCopyRunsFromAnyPrefixAndDrawsWhatTheBuildDraws) {
    const std::string prefix = path("a prefix");
    const Finished install =
        runProgram(KLONDIKE_CMAKE, {"--install", KLONDIKE_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const fs::path share = fs::path(prefix) / "share";
    EXPECT_TRUE(fs::is_regular_file(share / "klondike/assets/English_Json/Text.json"));
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
        const PngSize png = readPngSize((share / "icons/hicolor" / dimension / "apps/klondike.png").string());
        EXPECT_TRUE(png.valid && png.width == unsigned(size) && png.height == unsigned(size)) << dimension;
    }
    EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor/scalable/apps/klondike.svg"));
    const std::string entry = readFile((share / "applications/klondike.desktop").string());
    EXPECT_NE(entry.find("\nExec=\"" + prefix + "/bin/klondike\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=klondike\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Klondike\n"), std::string::npos) << entry;
    const char* validator = "/usr/bin/desktop-file-validate";
    if (fs::exists(validator)) {
        const Finished valid = runProgram(validator, {(share / "applications/klondike.desktop").string()});
        EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out + valid.err, "") << "the validator warns";
    }

    // Moved after installing: nothing in it may name the prefix it was installed to.
    const std::string moved = path("moved");
    fs::rename(prefix, moved);
    const std::string installedShot = path("installed.png"), builtShot = path("built.png");
    std::vector<std::string> installedRun = kDealtTable, builtRun = kDealtTable;
    installedRun.insert(installedRun.end(), {"--screenshot", installedShot});
    builtRun.insert(builtRun.end(), {"--screenshot", builtShot});
    const Finished installed = runProgram(moved + "/bin/klondike", installedRun);
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(installed.err.find("cannot"), std::string::npos) << installed.err;
    const Finished built = runKlondike(builtRun);
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_TRUE(readPngSize(installedShot).valid);
    EXPECT_EQ(readFile(installedShot), readFile(builtShot)) << "the installed copy draws another table";
}

TEST_F(InstallTest, CopyAwayFromItsAssetsSaysWhereItLooked) {
    const std::string lonely = path("klondike");
    fs::copy_file(KLONDIKE_BINARY, lonely);
    const Finished run = runProgram(lonely, {"--headless"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("--assets"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace hosttest
