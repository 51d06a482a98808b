/*
 * Gives native code a JNIEnv for the current thread and finds the app's classes with it. keep
 * stores the VM and, when the bridge class is found, its class loader and the loadClass method ID
 * in file-wide statics. envForThisThread and loadClass read these without a lock, so keep has to
 * run before other threads call them.
 */
#include "bridge/JniContext.h"

#include <pthread.h>

#include <string>

namespace bridge {
namespace {

JavaVM* s_vm = nullptr;
jobject s_classLoader = nullptr;  // global reference
jmethodID s_loadClass = nullptr;  // ClassLoader.loadClass(String)

// Threads we attached are detached when they end, so the VM can shut down
// and does not keep a dead thread's Java peer.
pthread_key_t s_detachKey;
pthread_once_t s_detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs as the key's destructor on the ending thread itself, as it must: DetachCurrentThread acts
// on its caller.
void detachAtThreadExit(void*) {
    if (s_vm != nullptr) s_vm->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&s_detachKey, detachAtThreadExit); }

// The key is made once per process, but its value is per thread, so threads that Java created are
// never detached from here.
void rememberToDetach() {
    pthread_once(&s_detachKeyOnce, makeDetachKey);
    pthread_setspecific(s_detachKey, s_vm);  // any non-null value arms the destructor
}

void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

// ClassLoader.loadClass expects dots where FindClass expects slashes: "a/b/C" becomes "a.b.C".
std::string binaryName(const char* classPath) {
    std::string name(classPath);
    for (char& c : name) {
        if (c == '/') c = '.';
    }
    return name;
}

}  // namespace

bool JniContext::keep(JavaVM* vm, JNIEnv* env) {
    // Stored before the checks, so getVm still returns the VM when the class lookup below fails.
    s_vm = vm;
    if (vm == nullptr || env == nullptr) return false;
    jclass bridgeClass = env->FindClass(kBridgeClassPath);
    if (bridgeClass == nullptr) {
        clearPendingException(env);
        return false;
    }
    jclass classClass = env->GetObjectClass(bridgeClass);
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getClassLoader ? env->CallObjectMethod(bridgeClass, getClassLoader) : nullptr;
    // FindClass may not be called with an exception pending, so one from the calls above is
    // cleared first.
    clearPendingException(env);
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
    clearPendingException(env);
    if (loader != nullptr && loadClass != nullptr) {
        // The local reference ends with this native call, and only a global one may be used from
        // other threads.
        s_classLoader = env->NewGlobalRef(loader);
        s_loadClass = loadClass;
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(bridgeClass);
    if (loader) env->DeleteLocalRef(loader);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    return s_classLoader != nullptr;
}

JavaVM* JniContext::getVm() { return s_vm; }

JNIEnv* JniContext::envForThisThread(bool attach, EnvStatus* status) {
    *status = EnvStatus::GetEnvFailed;
    if (s_vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    jint result = s_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (result == JNI_OK) {
        *status = EnvStatus::Ok;
        return env;
    }
    // Attaching helps only a detached thread; other errors, or a caller that asked for no attach,
    // leave with GetEnvFailed.
    if (result != JNI_EDETACHED || !attach) return nullptr;
    if (s_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        *status = EnvStatus::AttachFailed;
        return nullptr;
    }
    rememberToDetach();
    *status = EnvStatus::Ok;
    return env;
}

jclass JniContext::loadClass(JNIEnv* env, const char* classPath) {
    if (s_classLoader == nullptr) {
        jclass found = env->FindClass(classPath);
        clearPendingException(env);
        return found;
    }
    jstring name = env->NewStringUTF(binaryName(classPath).c_str());
    jobject found = name ? env->CallObjectMethod(s_classLoader, s_loadClass, name) : nullptr;
    // The path string is needed only for the call.
    if (name) env->DeleteLocalRef(name);
    clearPendingException(env);
    return static_cast<jclass>(found);
}

}  // namespace bridge
