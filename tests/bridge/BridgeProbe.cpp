// Native entry points of the JVM boundary test (the Java class
// org.klondike.bridge.BridgeProbe): they make the game's requests, on the
// calling Java thread or on a thread that did not start in Java, and read the
// bridge's state back as raw bytes. Built only into the test's own library.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/BridgeAd.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"

namespace {

// Guards s_log, because a request made on a native thread may log there while the Java thread
// collects the lines.
std::mutex s_logLock;
std::vector<std::string> s_log;

// The lambda captures nothing and writes to file-level state, so it stays valid for as long as the
// library is loaded. Installing it again does not empty the lines already collected.
void captureLog() {
    engine::setLogSink([](const std::string& line) {
        std::lock_guard<std::mutex> hold(s_logLock);
        s_log.push_back(line);
    });
}

// The copy is made before the release, after which the pointer may no longer be used.
std::string toString(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);  // ASCII names only
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

// An unknown name matches no branch and does nothing, without an error to the Java side.
void makeRequest(const std::string& what) {
    if (what == "showAds") BridgeAd::showAds();
    if (what == "hideAds") BridgeAd::hideAds();
    if (what == "showInterstritial") BridgeAd::showInterstritial();
    if (what == "rate") BridgeAd::rate();
    if (what == "gotoMore") BridgeAd::gotoMore();
    if (what == "shareWeChat") BridgeAd::shareWeChat(7);
    if (what == "shareDefault") BridgeAd::shareDefault(7);
    if (what == "shareWeChatLink") BridgeAd::shareWeChatLink(7);
    if (what == "shareDefaultLink") BridgeAd::shareDefaultLink(7);
}

// Hands over bytes because NewStringUTF expects modified UTF-8, which differs from standard UTF-8
// for characters of four bytes. The Java test can then compare exactly what the bridge holds. The
// result is a local reference.
jbyteArray bytesOf(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    return bytes;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeProbe_reset(JNIEnv*, jclass) {
    // The sink goes in first so that anything logged during Init is captured too.
    captureLog();
    BridgeAd::Init();
}

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeProbe_request(JNIEnv* env, jclass, jstring what) {
    makeRequest(toString(env, what));
}

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeProbe_requestOnNativeThread(JNIEnv* env, jclass,
                                                                                  jstring what) {
    // The text is converted on the calling thread, because a JNIEnv and its local references
    // belong to one thread. Only the plain string crosses over.
    std::string request = toString(env, what);
    std::thread native([&request] { makeRequest(request); });
    // Joining makes the request complete before Java continues, and keeps the string alive for the
    // lambda that holds it by reference.
    native.join();
}

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeProbe_callStatic(JNIEnv* env, jclass, jstring name,
                                                                       jstring signature) {
    // Both temporary strings live until the call has returned, so the pointers passed in stay
    // valid throughout it.
    BridgeAd::staticMethod(toString(env, name).c_str(), toString(env, signature).c_str());
}

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeProbe_setChinese(JNIEnv*, jclass, jboolean chinese) {
    engine::Device::setLanguage(chinese ? engine::Language::Chinese : engine::Language::English);
}

JNIEXPORT jint JNICALL Java_org_klondike_bridge_BridgeProbe_tick(JNIEnv*, jclass) {
    return static_cast<jint>(BridgeAd::NeedDealAndroidMutexData());
}

// {picture, link} copied under one hold of the lock, as the global ticker does.
JNIEXPORT jobjectArray JNICALL Java_org_klondike_bridge_BridgeProbe_promo(JNIEnv* env, jclass) {
    std::string picture, link;
    {
        // One hold for both reads keeps picture and link from the same delivery together. The Java
        // objects are created after the block, so no JNI call runs under the lock.
        std::lock_guard<std::mutex> hold(BridgeAd::_Lock);
        picture = BridgeAd::getAdsImage();
        link = BridgeAd::getAdsUrl();
    }
    jclass byteArrayClass = env->FindClass("[B");
    jobjectArray pair = env->NewObjectArray(2, byteArrayClass, nullptr);
    env->SetObjectArrayElement(pair, 0, bytesOf(env, picture));
    env->SetObjectArrayElement(pair, 1, bytesOf(env, link));
    return pair;
}

JNIEXPORT jboolean JNICALL Java_org_klondike_bridge_BridgeProbe_takeResumeRequest(JNIEnv*, jclass) {
    return BridgeAd::takeResumeRequest() ? JNI_TRUE : JNI_FALSE;
}

// The log lines since the last call (ASCII lines of the bridge).
JNIEXPORT jobjectArray JNICALL Java_org_klondike_bridge_BridgeProbe_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> hold(s_logLock);
        // The swap takes all lines and leaves the shared list empty in one step, so no line is
        // returned twice or lost between calls.
        lines.swap(s_log);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray result = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = env->NewStringUTF(lines[i].c_str());
        env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
        // The array keeps its own reference to the string. Without this, one local reference per
        // line would pile up until the method returns.
        env->DeleteLocalRef(line);
    }
    return result;
}

}  // extern "C"
