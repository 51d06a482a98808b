#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "LogCapture.h"

using engine::Device;
using engine::Language;

namespace {

TEST(Device, LanguageFromLocale) {
    struct Case {
        const char* locale;
        Language language;
    };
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
    void TearDown() override { Device::setUrlOpener({}); }

    std::vector<std::vector<std::string>> started;
    LogCapture log;
};

TEST_F(DeviceOpenURL, StartsTheOpenerWithTheUrlAsItsOneArgument) {
    const std::string url = "https://example.org/a b;$(rm -rf x)";  // a space: refused
    EXPECT_FALSE(Device::openURL(url));
    const std::string shellish = "https://example.org/?q=$(id)&x=`id`;echo";
    EXPECT_TRUE(Device::openURL(shellish));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", shellish}));
    EXPECT_EQ(Device::openerCommand(shellish), started[0]);
}

TEST_F(DeviceOpenURL, RefusesOtherSchemesWithOneLogLineEach) {
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "-x", "", "ftp://h/\nSTORE: forged"}) {
        log.clear();
        EXPECT_FALSE(Device::openURL(url)) << url;
        ASSERT_EQ(log.count(), 1u) << url;
        EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);  // an outside link cannot forge log lines
    }
    EXPECT_TRUE(started.empty());
}

TEST(DeviceRandom, StaysInRangeAndLeavesLrand48Alone) {
    ::srand48(2024);
    long expected[3] = {::lrand48(), ::lrand48(), ::lrand48()};
    ::srand48(2024);
    bool sawMin = false, sawMax = false;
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
