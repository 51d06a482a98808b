// The native side of the host app's Java bridge class BridgeJNI.
//
// Outward, the game's requests (banner, interstitial, rate, share, more games)
// become calls of BridgeJNI's static methods by name and JNI signature; with
// no JVM in the process (our desktop and headless hosts) they go to
// DesktopBridge instead. Inward, the Java side's native callbacks run on Java
// threads and never touch the scene: they OR bits into a flag word or store
// the promo strings under _Lock, and the global ticker polls the word on the
// rendering thread. Everything is static; the class owns only its strings.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class BridgeAd {
  public:
    // Bit of the flag word set by the Android back key.
    static constexpr uint32_t kBackKeyBit = 1;

    // Empties the promo strings and the flag word. Call once at launch, on the
    // rendering thread, before anything else uses the bridge.
    static bool Init();

    // --- requests to the Java side (rendering thread) ------------------------
    static void showAds();
    static void hideAds();
    static void showInterstritial();
    static void rate();
    static void gotoMore();
    // Both share the result screenshot; the argument is ignored.
    static void shareWeChat(int64_t ignored);
    static void shareDefault(int64_t ignored);
    // Java "share" with the device language ("cn" or "en") and `kind`.
    static void share(int32_t kind);
    // Sharing a link and pre-loading an interstitial do nothing on this platform.
    static void shareWeChatLink(int64_t ignored) {}
    static void shareDefaultLink(int64_t ignored) {}
    static void cacheInterstritial() {}
    // Calls a static no-argument method of BridgeJNI, logging every step with
    // the tag "adTest"; a missing environment, class or method drops the request.
    static void staticMethod(const char* name, const char* signature);

    // --- the flag word and the promo strings (any thread) ---------------------
    // Under _Lock: takes the word out and leaves 0 behind.
    static uint32_t NeedDealAndroidMutexData();
    // Under _Lock: ORs the bits in.
    static void TrySetAndroidMutexData(uint32_t bits);
    // The caller holds _Lock (so a picture and its link always travel together).
    static void setAdsImage(const std::string& file);
    static void setAdsUrl(const std::string& url);
    static std::string getAdsImage();
    static std::string getAdsUrl();

    // --- what the native callbacks do, whoever delivers them ------------------
    // JNI's BridgeJNI natives and DesktopBridge both end up here.
    static void onBackPressed();
    // Stores both strings under one hold of _Lock.
    static void onAdsImageDownloaded(const std::string& file, const std::string& url);
    // A video advertisement finished: the engine is resumed on the rendering thread.
    static void onVideoFinished();
    // Rendering thread: true once per resume the Java side asked for.
    static bool takeResumeRequest();

    static std::mutex _Lock;

  private:
    static std::string _AdsImageFile;
    static std::string _AdsUrl;
    static uint32_t _dwAndroidMutexFlag;
    static std::atomic<bool> _resumeRequested;
};
