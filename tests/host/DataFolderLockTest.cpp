// One running game per data folder: a second copy, window or headless, that
// finds the folder in use says so in one line and leaves with status 3
// before it touches the store; a first copy that was killed leaves no lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HostTestSupport.h"
#include "VirtualDisplay.h"

namespace hosttest {
namespace {

const std::string kAssets = KLONDIKE_TEST_ASSETS;
constexpr int kStatusFolderInUse = 3;

// What the store files hold, byte for byte: unchanged when no one wrote them.
std::string storeBytes(const std::string& dataDir) {
    return readFile(dataDir + "/store.sqlite") + readFile(dataDir + "/store.sqlite-wal");
}

struct Copy {
    bool window = false;
    std::vector<std::string> arguments(const std::string& dataDir, std::vector<std::string> more) const {
        std::vector<std::string> all{"--assets", kAssets, "--data-dir", dataDir};
        if (!window) all.insert(all.begin(), "--headless");
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
};

// A first copy keeps the folder while a second one is started on it; then
// the first is killed and a second one runs there as usual.
void secondCopyIsTurnedAway(const std::string& dataDir, Copy first, Copy second,
                            const std::vector<std::string>& environment) {
    {
        Interactive running(first.arguments(dataDir, {"--script", "-"}), environment);
        running.writeLine("wait 3");
        running.writeLine("dump -");
        std::string line;
        ASSERT_TRUE(running.readLine(line)) << "the first copy did not start";
        const std::string before = storeBytes(dataDir);
        ASSERT_FALSE(before.empty());

        const Finished refused = runKlondike(second.arguments(dataDir, {"--frames", "1"}), "", environment);
        EXPECT_EQ(refused.status, kStatusFolderInUse) << refused.err;
        EXPECT_EQ(linesOf(refused.err),
                  std::vector<std::string>{"another Klondike is running with this data folder: " + dataDir});
        EXPECT_EQ(storeBytes(dataDir), before) << "the second copy touched the store";

        ::kill(running.pid(), SIGKILL);
        running.finish();
    }
    const Finished after = runKlondike(second.arguments(dataDir, {"--frames", "1"}), "", environment);
    EXPECT_EQ(after.status, 0) << "a killed copy left its lock behind: " << after.err;
}

using DataFolderLockTest = ScratchTest;

TEST_F(DataFolderLockTest, ASecondHeadlessCopyIsTurnedAwayUntilTheFirstIsGone) {
    secondCopyIsTurnedAway(path("data"), {false}, {false}, {});
}

// The window tests run alone (their suite's name says so to the build).
using DataFolderLockWindowTest = ScratchTest;

TEST_F(DataFolderLockWindowTest, AWindowAndAHeadlessCopyTurnEachOtherAwayInBothOrders) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    const std::vector<std::string> environment{display.environmentEntry(), "SDL_AUDIODRIVER=dummy"};
    {
        SCOPED_TRACE("the window first");
        secondCopyIsTurnedAway(path("window-first"), {true}, {false}, environment);
    }
    {
        SCOPED_TRACE("the headless copy first");
        secondCopyIsTurnedAway(path("headless-first"), {false}, {true}, environment);
    }
}

}  // namespace
}  // namespace hosttest
