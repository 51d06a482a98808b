// BridgeAd's shared state: the flag word, the promo strings and their lock,
// and what the Java side's callbacks do to them. Nothing here touches the
// engine, because these run on Java threads while the game renders.
#include "bridge/BridgeAd.h"

std::mutex BridgeAd::_Lock;
std::string BridgeAd::_AdsImageFile;
std::string BridgeAd::_AdsUrl;
uint32_t BridgeAd::_dwAndroidMutexFlag = 0;
std::atomic<bool> BridgeAd::_resumeRequested{false};

uint32_t BridgeAd::NeedDealAndroidMutexData() {
    std::lock_guard<std::mutex> hold(_Lock);
    uint32_t pending = _dwAndroidMutexFlag;
    _dwAndroidMutexFlag = 0;
    return pending;
}

void BridgeAd::TrySetAndroidMutexData(uint32_t bits) {
    std::lock_guard<std::mutex> hold(_Lock);
    _dwAndroidMutexFlag |= bits;
}

void BridgeAd::setAdsImage(const std::string& file) { _AdsImageFile = file; }
void BridgeAd::setAdsUrl(const std::string& url) { _AdsUrl = url; }
std::string BridgeAd::getAdsImage() { return _AdsImageFile; }
std::string BridgeAd::getAdsUrl() { return _AdsUrl; }

void BridgeAd::onBackPressed() { TrySetAndroidMutexData(kBackKeyBit); }

void BridgeAd::onAdsImageDownloaded(const std::string& file, const std::string& url) {
    // One hold for both, so the exit dialog never pairs a picture with another picture's link.
    std::lock_guard<std::mutex> hold(_Lock);
    setAdsImage(file);
    setAdsUrl(url);
}

void BridgeAd::onVideoFinished() { _resumeRequested.store(true); }

bool BridgeAd::takeResumeRequest() { return _resumeRequested.exchange(false); }
