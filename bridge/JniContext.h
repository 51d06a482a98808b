// The process's Java VM and the class loader of the bridge class, kept when a
// JVM loads the library. The loader is taken on the Java thread that loads the
// library because a native thread attached later only sees the system class
// loader, which does not know the app's classes. Holds global references for
// the life of the process. No VM (our own hosts): every lookup fails quietly.
#pragma once

#include <jni.h>

namespace bridge {

// The Java bridge class, as a JNI class path.
inline constexpr const char* kBridgeClassPath = "org/klondike/bridge/BridgeJNI";

class JniContext {
  public:
    // JNI_OnLoad: keeps the VM and the class loader of kBridgeClassPath.
    // Returns false when the class or its loader cannot be found (lookups
    // then fall back to FindClass, which works on Java threads only).
    static bool keep(JavaVM* vm, JNIEnv* env);
    static JavaVM* getVm();

    enum class EnvStatus { Ok, AttachFailed, GetEnvFailed };
    // The calling thread's environment (JNI 1.4). With `attach`, a thread not
    // yet attached is attached (and detached again when it ends).
    static JNIEnv* envForThisThread(bool attach, EnvStatus* status);

    // Loads a class through the kept class loader ("a/b/C" path); null when it
    // is not there, with the Java exception cleared. Returns a local reference.
    static jclass loadClass(JNIEnv* env, const char* classPath);
};

}  // namespace bridge
