/*
 * Checks the choice of language from a locale, the filter on links, the start of the link opener
 * and the random helpers. The link tests come in two kinds: one group swaps in a recording
 * function through setUrlOpener, so no process starts, while the real opener test runs a script
 * placed first on PATH and reads back what it received. Both go through Device::openURL, which
 * filters the link before any opener sees it. The opener hook, PATH and the lrand48 state belong
 * to the whole process, so tests that change the first two put them back.
 */
#include "engine/platform/Device.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "LogCapture.h"
#include "TempDir.h"

using engine::Device;
using engine::Language;

namespace {

TEST(Device, LanguageFromLocale) {
    struct Case {
        const char* locale;
        Language language;
    };
    // Only a leading "zh" in either case selects Chinese, so "xzh" does not; the rest, the empty
    // locale included, falls back to English.
    const Case cases[] = {
        {"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese}, {"ZH", Language::Chinese},
        {"en_US.UTF-8", Language::English}, {"C", Language::English},     {"", Language::English},
        {"fr_FR", Language::English},       {"xzh", Language::English},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::languageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Device, OpenableUrls) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"http://example.org", true},
        {"https://example.org/more?game=1#top", true},
        {"HTTPS://Example.org/", true},
        {"https://user@host:8080/x", true},
        {"", false},
        {"-x", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"http:example.org", false},
        {"http://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"http://exa mple.org", false},
        {"http://example.org/\n--new-window", false},
        {"http://example.org/\x7f", false},
        {"-https://example.org", false},
        {"market://details?id=1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::isOpenableURL(c.url), c.openable) << "'" << c.url << "'";
}

class DeviceOpenURL : public ::testing::Test {
  protected:
    void SetUp() override {
        Device::setUrlOpener([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
    }
    // The function set above captures this fixture, so it has to go before the fixture is
    // destroyed. An empty function brings back the real opener, which a later test relies on.
    void TearDown() override { Device::setUrlOpener({}); }

    std::vector<std::vector<std::string>> started;
    LogCapture log;
};

TEST_F(DeviceOpenURL, StartsTheOpenerWithTheUrlAsItsOneArgument) {
    const std::string url = "https://example.org/a b;$(rm -rf x)";  // a space: refused
    EXPECT_FALSE(Device::openURL(url));
    const std::string shellish = "https://example.org/?q=$(id)&x=`id`;echo";
    EXPECT_TRUE(Device::openURL(shellish));
    // The refused link must not have reached the opener, so the one entry is the second link;
    // started[0] below needs it to exist.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", shellish}));
    EXPECT_EQ(Device::openerCommand(shellish), started[0]);
}

TEST_F(DeviceOpenURL, RefusesOtherSchemesWithOneLogLineEach) {
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "-x", "", "ftp://h/\nSTORE: forged"}) {
        // Cleared for each link, so the count of one below holds per link and not for the whole
        // loop.
        log.clear();
        EXPECT_FALSE(Device::openURL(url)) << url;
        ASSERT_EQ(log.count(), 1u) << url;
        EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);  // an outside link cannot forge log lines
    }
    EXPECT_TRUE(started.empty());
}

// True while a child process of ours has ended and not been reaped.
bool hasZombieChild() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries of /proc that are not processes, and processes that ended since the listing,
        // give no line and are skipped.
        if (!std::getline(stat, line)) continue;
        size_t close = line.rfind(')');  // the command name may hold spaces
        if (close == std::string::npos) continue;
        // The text after the name starts with ") ", so + 2 lands on the state: "41 (a b) Z 7"
        // leaves "Z 7", state Z and parent 7.
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid() && state == 'Z') return true;
    }
    return false;
}

// The real opener path: a stand-in "xdg-open" first on PATH records how many
// arguments it got, the first one, and whether a descriptor of ours that is
// not close-on-exec reached it. A shell in between would have split the link
// at the ';' or run the "$(...)".
TEST(DeviceRealOpener, StartsXdgOpenDirectlyWithTheLinkAsOneArgument) {
    TempDir bin;
    const std::string record = bin.file("argv.txt");
    // Deliberately inheritable (no O_CLOEXEC): the opener itself must not pass it on.
    const int ours = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(ours, 0);
    {
        std::ofstream script(bin.file("xdg-open"));
        // The script tests the descriptor number written into it against its own /proc entry. It
        // fills a .tmp file and renames it, so the polling loop below sees either no record or a
        // whole one.
        script << "#!/bin/sh\nif [ -e /proc/$$/fd/" << ours << " ]; then fd=inherited; else fd=closed; fi\n"
               << "printf '%s\\n%s\\n%s' \"$#\" \"$1\" \"$fd\" > " << record << ".tmp && mv " << record
               << ".tmp " << record << "\n";
    }
    ::chmod(bin.file("xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin.path() + ":" + savedPath).c_str(), 1);

    const std::string url = "https://example.org/?a=1;touch${IFS}pwned&b=$(id)";
    EXPECT_TRUE(Device::openURL(url));
    std::string recorded;
    // openURL returns without waiting for the script, so the record is polled for at most 200 * 10
    // ms, about two seconds plus the reads.
    for (int i = 0; i < 200 && recorded.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        recorded = text.str();
    }
    ::setenv("PATH", savedPath.c_str(), 1);
    ::close(ours);
    EXPECT_EQ(recorded, "1\n" + url + "\nclosed");

    // Nobody waits for the browser, but the finished opener is reaped: no zombie stays behind.
    bool zombie = true;
    for (int i = 0; i < 200 && zombie; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombie = hasZombieChild();
    }
    EXPECT_FALSE(zombie);
}

TEST(DeviceRandom, StaysInRangeAndLeavesLrand48Alone) {
    ::srand48(2024);
    // The first three values for this seed are the reference. The same seed is set again before
    // the loop, so a single lrand48 call inside the engine's helpers would shift the values
    // compared at the end.
    long expected[3] = {::lrand48(), ::lrand48(), ::lrand48()};
    ::srand48(2024);
    bool sawMin = false, sawMax = false;
    // With six possible values from -2 to 3, an even generator practically cannot miss either end
    // in 2000 draws.
    for (int i = 0; i < 2000; ++i) {
        int n = engine::randomInt(-2, 3);
        ASSERT_TRUE(n >= -2 && n <= 3) << n;
        sawMin |= n == -2;
        sawMax |= n == 3;
        float u = engine::random01();
        ASSERT_TRUE(u >= 0.0f && u < 1.0f) << u;
        float s = engine::randomMinus1To1();
        ASSERT_TRUE(s >= -1.0f && s < 1.0f) << s;
    }
    EXPECT_TRUE(sawMin && sawMax);  // both ends are inclusive
    EXPECT_EQ(engine::randomInt(4, 4), 4);
    for (long value : expected) EXPECT_EQ(::lrand48(), value);
}

}  // namespace
