// The native methods declared by the Java class org.klondike.bridge.BridgeJNI.
// Java calls them on its own threads: they only hand over to BridgeAd, which
// sets bits or stores strings under its lock.
#include <jni.h>

#include "bridge/BridgeAd.h"
#include "bridge/JavaString.h"

extern "C" {

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeJNI_OnBackPressed(JNIEnv*, jclass) {
    BridgeAd::onBackPressed();
}

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeJNI_OnAdsImageDownloadOk(JNIEnv* env, jclass,
                                                                               jstring file, jstring url) {
    // Converted before the lock is taken: the lock is held only to store.
    BridgeAd::onAdsImageDownloaded(bridge::utf8FromJavaString(env, file),
                                   bridge::utf8FromJavaString(env, url));
}

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeJNI_OnVungleVideoFinished(JNIEnv*, jclass) {
    BridgeAd::onVideoFinished();
}

JNIEXPORT void JNICALL Java_org_klondike_bridge_BridgeJNI_OnUnitAdsVideoFinished(JNIEnv*, jclass) {
    BridgeAd::onVideoFinished();
}

}  // extern "C"
