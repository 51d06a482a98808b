// The game's requests to the Java bridge class, by name and JNI signature.
// They run on the rendering thread. Without a JVM (our own hosts) they are
// carried out by DesktopBridge instead.
#include <string>

#include "bridge/BridgeAd.h"
#include "bridge/DesktopBridge.h"
#include "bridge/JniContext.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Device.h"

namespace {

constexpr const char* kLogTag = "adTest";

// The scheduler key of the per-frame relay of the Java side's resume requests.
constexpr const char* kResumeRelayKey = "BridgeAd.resume";
int s_resumeRelayTarget = 0;

// The Java side may ask for a resume from any thread; the engine may only be
// touched on the rendering thread, so a frame timer hands the request over.
// Our engine's only pause is the stopped frame loop, which runs no timers and
// is restarted by the foreground hook; nothing in the game pauses it, so in
// practice the relay finds the loop running and the restart changes nothing.
void installResumeRelay() {
    engine::Engine::getInstance().getScheduler().schedule(
        [](float) {
            if (BridgeAd::takeResumeRequest()) engine::Engine::getInstance().startAnimation();
        },
        &s_resumeRelayTarget, kResumeRelayKey, 0, false);
}

std::string languageCode() {
    return engine::Device::getLanguage() == engine::Language::Chinese ? "cn" : "en";
}

}  // namespace

bool BridgeAd::Init() {
    {
        std::lock_guard<std::mutex> hold(_Lock);
        _AdsImageFile.clear();
        _AdsUrl.clear();
        _dwAndroidMutexFlag = 0;
    }
    installResumeRelay();
    return true;
}

void BridgeAd::showAds() { staticMethod("showAds", "()V"); }
void BridgeAd::hideAds() { staticMethod("hideAds", "()V"); }
void BridgeAd::showInterstritial() { staticMethod("showInterstritial", "()V"); }
void BridgeAd::rate() { staticMethod("rate", "()V"); }
void BridgeAd::gotoMore() { staticMethod("gotoMore", "()V"); }
void BridgeAd::shareWeChat(int64_t) { share(0); }
void BridgeAd::shareDefault(int64_t) { share(0); }

void BridgeAd::staticMethod(const char* name, const char* signature) {
    using bridge::JniContext;
    if (JniContext::getVm() == nullptr) {
        bridge::DesktopBridge::handle(name, "");
        return;
    }
    JniContext::EnvStatus status;
    JNIEnv* env = JniContext::envForThisThread(true, &status);
    if (env == nullptr) {
        if (status == JniContext::EnvStatus::AttachFailed) {
            engine::androidLog(kLogTag, "Failed to get the environment using AttachCurrentThread()");
        } else {
            engine::androidLog(kLogTag, "Failed to get the environment using GetEnv()");
        }
        return;
    }
    jclass bridgeClass = JniContext::loadClass(env, bridge::kBridgeClassPath);
    if (bridgeClass == nullptr) {
        engine::androidLog(kLogTag, "Classloader failed to find class of %s", bridge::kBridgeClassPath);
        return;
    }
    jmethodID method = env->GetStaticMethodID(bridgeClass, name, signature);
    engine::androidLog(kLogTag, "BridgeAd::staticMethod %s   %s", name, signature);
    if (method != nullptr) {
        env->CallStaticVoidMethod(bridgeClass, method);
        // A Java-side failure is the Java side's affair; it must not stay pending in our thread.
        if (env->ExceptionCheck()) env->ExceptionClear();
    } else {
        engine::androidLog(kLogTag, "BridgeAd::staticMethod exceptionClear.");
        env->ExceptionClear();
    }
    env->DeleteLocalRef(bridgeClass);
}

void BridgeAd::share(int32_t kind) {
    using bridge::JniContext;
    std::string language = languageCode();
    if (JniContext::getVm() == nullptr) {
        bridge::DesktopBridge::handle("share", language);
        return;
    }
    // No attach here: share is only ever asked for on the rendering thread, which is attached.
    JniContext::EnvStatus status;
    JNIEnv* env = JniContext::envForThisThread(false, &status);
    if (env == nullptr) return;
    jclass bridgeClass = JniContext::loadClass(env, bridge::kBridgeClassPath);
    if (bridgeClass == nullptr) return;
    jmethodID method = env->GetStaticMethodID(bridgeClass, "share", "(Ljava/lang/String;I)V");
    if (method == nullptr) {
        env->ExceptionClear();
    } else {
        jstring code = env->NewStringUTF(language.c_str());
        env->CallStaticVoidMethod(bridgeClass, method, code, static_cast<jint>(kind));
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(code);
    }
    env->DeleteLocalRef(bridgeClass);
}
