// The desktop window under a virtual X server: a few real frames, then a
// screenshot at the frame's size whatever the window's size.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ChildProcess.h"
#include "HostTestSupport.h"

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

}  // namespace
}  // namespace hosttest
