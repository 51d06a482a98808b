#include "bridge/DesktopBridge.h"

#include <mutex>

#include "bridge/BridgeAd.h"
#include "engine/base/Log.h"
#include "engine/base/Threads.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Device.h"

namespace bridge {
namespace {

constexpr const char* kLogTag = "adTest";

// Set by the host before the game runs, read on the rendering thread.
std::mutex s_linksLock;
std::string s_rateUrl;
std::string s_moreUrl;

std::string linkFor(const std::string& method) {
    std::lock_guard<std::mutex> hold(s_linksLock);
    return method == "rate" ? s_rateUrl : s_moreUrl;
}

void openLink(const std::string& method) {
    std::string url = linkFor(method);
    if (url.empty()) {
        engine::androidLog(kLogTag, "desktop %s: no link configured", method.c_str());
        return;
    }
    engine::androidLog(kLogTag, "desktop %s: %s", method.c_str(), url.c_str());
    engine::Device::openURL(url);
}

}  // namespace

void DesktopBridge::setRateUrl(const std::string& url) {
    std::lock_guard<std::mutex> hold(s_linksLock);
    s_rateUrl = url;
}

void DesktopBridge::setMoreUrl(const std::string& url) {
    std::lock_guard<std::mutex> hold(s_linksLock);
    s_moreUrl = url;
}

void DesktopBridge::handle(const std::string& method, const std::string& argument) {
    if (method == "rate" || method == "gotoMore") {
        openLink(method);
    } else if (method == "share") {
        std::string screenshot = engine::FileUtils::getWritablePath() + "share.jpg";
        engine::androidLog(kLogTag, "desktop share (%s): %s", argument.c_str(), screenshot.c_str());
        // Where the system can hand a file to the player (a browser's download), it does.
        engine::Device::offerDownload(screenshot);
    } else {
        // Banners and interstitials: there is no advertising on the desktop.
        engine::androidLog(kLogTag, "desktop %s", method.c_str());
    }
}

// Java delivers its callbacks on its own threads; so do we, and wait for them.
void DesktopBridge::deliverBackKey() {
    engine::runOnOtherThreadAndWait([] { BridgeAd::onBackPressed(); });
}

void DesktopBridge::deliverPromo(const std::string& fileName, const std::string& url) {
    engine::runOnOtherThreadAndWait([&fileName, &url] { BridgeAd::onAdsImageDownloaded(fileName, url); });
}

}  // namespace bridge
