// The desktop window under a virtual X server: a few real frames, then a
// screenshot at the frame's size whatever the window's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "ChildProcess.h"
#include "DumpQueries.h"
#include "HostTestSupport.h"
#include "VirtualDisplay.h"

namespace hosttest {
namespace {

using WindowTest = ScratchTest;

bool haveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST_F(WindowTest, RunsFramesUnderXvfbAndSavesTheFrameSizedScreenshot) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string shot = path("window.png");
    const std::string command =
        std::string("xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_AUDIODRIVER=dummy '") + KLONDIKE_BINARY +
        "' --assets '" + KLONDIKE_TEST_ASSETS + "' --data-dir '" + path("data") +
        "' --frames 10 --screenshot '" + shot + "' 2>'" + path("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(path("stderr.txt"));
    const PngSize size = readPngSize(shot);
    EXPECT_TRUE(size.valid) << readFile(path("stderr.txt"));
    EXPECT_EQ(size.width, 640u);
    EXPECT_EQ(size.height, 1136u);
}

// Where a design point of the 640x1136 table lies on the screen: the frame is
// letterboxed into the window with one uniform scale, y down.
std::pair<int, int> onScreen(const WindowGeometry& window, float designX, float designY) {
    const double scale = std::min(window.width / 640.0, window.height / 1136.0);
    const double left = window.x + (window.width - 640 * scale) / 2;
    const double top = window.y + (window.height - 1136 * scale) / 2;
    return {static_cast<int>(left + designX * scale), static_cast<int>(top + (1136 - designY) * scale)};
}

TEST_F(WindowTest, MouseClicksReachTheTableThroughTheLetterboxAlsoAfterAResize) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    Interactive klondike({"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", path("data")},
                         {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
    // The script runs in the window too; each dump answers once the frames before it have run.
    auto dumpAfter = [&](const std::string& frames, rapidjson::Document& document) {
        klondike.writeLine(frames);
        klondike.writeLine("dump -");
        std::string line;
        return klondike.readLine(line) && parseJson(line, document);
    };
    rapidjson::Document dealt, first, resized, second;
    ASSERT_TRUE(dumpAfter("wait 3", dealt));
    float stockX = 0, stockY = 0;
    ASSERT_TRUE(slotCentre(dealt["scene"], 0, stockX, stockY));
    const size_t stock = cardsInSlot(dealt["scene"], 0);
    WindowGeometry window;
    ASSERT_TRUE(display.findTopWindow(window));

    auto [x, y] = onScreen(window, stockX, stockY);
    display.clickLeftButton(x, y);
    ASSERT_TRUE(dumpAfter("frames 60", first));
    EXPECT_EQ(cardsInSlot(first["scene"], 0), stock - 1);

    // Twice as wide: bars left and right, the table in the middle at the same scale.
    display.resizeTopWindow(window.width * 2, window.height);
    ASSERT_TRUE(dumpAfter("frames 10", resized));
    ASSERT_TRUE(display.findTopWindow(window));
    EXPECT_GT(window.width, window.height) << "the window was not resized";
    std::tie(x, y) = onScreen(window, stockX, stockY);
    display.clickLeftButton(x, y);
    ASSERT_TRUE(dumpAfter("frames 60", second));
    EXPECT_EQ(cardsInSlot(second["scene"], 0), stock - 2);
    EXPECT_EQ(klondike.finish(), 0);
}

TEST_F(WindowTest, EscapeIsTheBackKeyAndClosingTheWindowEndsTheEngineSoTheTableSaves) {
    constexpr int kExitDialogTag = 999991;
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    const std::string dataDir = path("data");
    Interactive klondike({"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", dataDir},
                         {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
    std::string line;
    rapidjson::Document dealt, escaped;
    klondike.writeLine("wait 3");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line) && parseJson(line, dealt));
    WindowGeometry window;
    ASSERT_TRUE(display.findTopWindow(window));
    EXPECT_FALSE(hasTag(dealt["scene"], kExitDialogTag));

    display.tapKey("Escape");
    klondike.writeLine("frames 30");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line) && parseJson(line, escaped));
    EXPECT_TRUE(hasTag(escaped["scene"], kExitDialogTag)) << "Escape should open the exit dialog";

    // The close request is seen on the next frame; the run then stops without reading further lines.
    display.closeTopWindow();
    klondike.writeLine("frames 30");
    klondike.writeLine("dump -");
    EXPECT_FALSE(klondike.readLine(line, 10)) << "a dump after the window closed: " << line;
    EXPECT_EQ(klondike.finish(), 0);

    const Finished relaunch = runKlondike({"--headless", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir",
                                           dataDir, "--frames", "120", "--dump", "-"});
    rapidjson::Document restored;
    ASSERT_TRUE(parseJson(relaunch.out, restored)) << relaunch.err;
    EXPECT_EQ(cardsOf(restored["scene"]), cardsOf(dealt["scene"])) << "closing the window saves the table";
}

}  // namespace
}  // namespace hosttest
