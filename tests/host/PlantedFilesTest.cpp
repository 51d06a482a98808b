// Files planted in the data folder where the window keeps its place: a link
// under the name or its old temporary name is never written through, and a
// FIFO under the name does not hang the window before it opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ChildProcess.h"
#include "HostTestSupport.h"
#include "VirtualDisplay.h"

namespace hosttest {
namespace {

struct Plant {
    const char* name;
    std::function<void(const std::string& data, const std::string& outside)> plant;
};

// The window's suite: it runs alone (the build runs every *WindowTest serially).
using PlantedFilesWindowTest = ScratchTest;

TEST_F(PlantedFilesWindowTest, TheWindowWritesThroughNoLinkAndOpensPastAFifo) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    const Plant plants[] = {
        {"fifo_at_window.txt",
         [](const std::string& data, const std::string&) { ::mkfifo((data + "/window.txt").c_str(), 0600); }},
        {"link_at_window.txt.partial",
         [](const std::string& data, const std::string& outside) {
             std::filesystem::create_symlink(outside, data + "/window.txt.partial");
         }},
        {"link_at_window.txt",
         [](const std::string& data, const std::string& outside) {
             std::filesystem::create_symlink(outside, data + "/window.txt");
         }},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.name);
        const std::string data = path(std::string("data-") + plant.name);
        const std::string outside = writeFile(std::string("outside-") + plant.name, "not yours");
        std::filesystem::create_directory(data);
        plant.plant(data, outside);
        {
            Interactive klondike({"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", data},
                                 {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
            klondike.writeLine("frames 5");
            klondike.writeLine("dump -");
            std::string line;
            ASSERT_TRUE(klondike.readLine(line)) << "the window did not open";
            WindowGeometry window;
            ASSERT_TRUE(display.findTopWindow(window));
            display.resizeTopWindow(500, 900);  // the window keeps its new place
            klondike.writeLine("frames 10");
            klondike.writeLine("dump -");
            ASSERT_TRUE(klondike.readLine(line));
            EXPECT_EQ(klondike.finish(), 0);
        }
        EXPECT_EQ(readFile(outside), "not yours");
        if (std::string(plant.name) != "fifo_at_window.txt") {
            EXPECT_FALSE(std::filesystem::is_symlink(data + "/window.txt"));
            EXPECT_NE(readFile(data + "/window.txt").find(" 500 900"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace hosttest
