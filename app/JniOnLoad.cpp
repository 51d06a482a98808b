// Where a JVM enters the library: keep the VM and the bridge class's loader
// while still on the Java thread that loads us, then run the game's hook.
#include <jni.h>

#include "app/LibraryLoad.h"
#include "bridge/JniContext.h"
#include "engine/base/Log.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    if (!bridge::JniContext::keep(vm, env)) {
        engine::androidLog("adTest", "Classloader failed to find class of %s", bridge::kBridgeClassPath);
    }
    appLibraryLoaded(vm);
    return JNI_VERSION_1_6;
}
