// Without a JVM the bridge's requests are carried out by DesktopBridge, and
// the back key and promo pictures arrive from another thread as on Android.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/BridgeAd.h"
#include "bridge/DesktopBridge.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Device.h"

namespace {

class DesktopBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Pending requests are static state and reading them clears them, so this drops whatever
        // an earlier test left behind.
        BridgeAd::NeedDealAndroidMutexData();
        engine::FileUtils::setWritablePath(::testing::TempDir());
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(_logLock);
            _log.push_back(line);
        });
        // Records the command instead of launching it and reports success, so the tests can check
        // links without starting a browser.
        engine::Device::setUrlOpener([this](const std::vector<std::string>& argv) {
            _opened.push_back(argv);
            return true;
        });
    }

    // The sink and the opener hold a pointer to this fixture, so they must be gone before it is
    // destroyed. The links are static and would otherwise reach the next test, which may rely on
    // having none.
    void TearDown() override {
        bridge::DesktopBridge::setRateUrl("");
        bridge::DesktopBridge::setMoreUrl("");
        engine::Device::setUrlOpener(nullptr);
        engine::setLogSink({});
    }

    // Matches any part of a line, so prefixes added by the logger do not matter.
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> hold(_logLock);
        return std::any_of(_log.begin(), _log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::mutex _logLock;
    std::vector<std::string> _log;
    std::vector<std::vector<std::string>> _opened;
};

TEST_F(DesktopBridgeTest, RateAndMoreOpenTheirLinksThroughTheEnginesOpener) {
    bridge::DesktopBridge::setRateUrl("https://example.com/rate");
    bridge::DesktopBridge::setMoreUrl("https://example.com/more");
    BridgeAd::rate();
    BridgeAd::gotoMore();
    // Asserted because the next two lines index the list. The link is expected as the last
    // argument of each command; the arguments before it are left open.
    ASSERT_EQ(_opened.size(), 2u);
    EXPECT_EQ(_opened[0].back(), "https://example.com/rate");
    EXPECT_EQ(_opened[1].back(), "https://example.com/more");
}

TEST_F(DesktopBridgeTest, UnsetOrUnsafeLinksAreNotOpened) {
    // No rate link is set here, so this is the unset case; the link for gotoMore below is the one
    // with a refused scheme.
    BridgeAd::rate();
    bridge::DesktopBridge::setMoreUrl("file:///etc/passwd");
    BridgeAd::gotoMore();
    EXPECT_TRUE(_opened.empty());
}

TEST_F(DesktopBridgeTest, AdvertsAndShareAreLogged) {
    BridgeAd::showAds();
    BridgeAd::hideAds();
    BridgeAd::showInterstritial();
    // The language decides the "(cn)" part of the share line. It is set back after the call
    // because it outlives the fixture.
    engine::Device::setLanguage(engine::Language::Chinese);
    BridgeAd::shareWeChat(0);
    engine::Device::setLanguage(engine::Language::English);
    EXPECT_TRUE(logged("desktop showAds"));
    EXPECT_TRUE(logged("desktop hideAds"));
    EXPECT_TRUE(logged("desktop showInterstritial"));
    EXPECT_TRUE(logged("desktop share (cn): " + engine::FileUtils::getWritablePath() + "share.jpg"));
    EXPECT_TRUE(_opened.empty());
}

TEST_F(DesktopBridgeTest, BackKeyAndPromoArriveFromAnotherThread) {
    bridge::DesktopBridge::deliverBackKey();
    bridge::DesktopBridge::deliverBackKey();
    // A press is a single bit, so two presses before a read merge into one. The read also clears
    // it, which is why the second call gives 0.
    EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), BridgeAd::kBackKeyBit);
    EXPECT_EQ(BridgeAd::NeedDealAndroidMutexData(), 0u);

    bridge::DesktopBridge::deliverPromo("猫.png", "https://example.com/猫");
    // The getters are read under the bridge's lock, as the values are written from another thread.
    // The non-ASCII name and link must come back byte for byte.
    std::lock_guard<std::mutex> hold(BridgeAd::_Lock);
    EXPECT_EQ(BridgeAd::getAdsImage(), "猫.png");
    EXPECT_EQ(BridgeAd::getAdsUrl(), "https://example.com/猫");
}

}  // namespace
