#include "app/LibraryLoad.h"

#include "app/AppDelegate.h"
#include "engine/base/Log.h"

void appLibraryLoaded(JavaVM* vm) {
    engine::androidLog("main", "appLibraryLoaded: creating the application delegate");
    // The one delegate of the process: the engine reaches it through
    // Application::getInstance, and it lives until the process ends.
    new AppDelegate();
    // The analytics SDK that would take the Java VM here is not part of this
    // build, so its setJavaVM call is skipped.
    static_cast<void>(vm);
}
