// The game's library-load hook. JNI_OnLoad calls it when a JVM loads the
// library; our hosts, which have no JVM, call it directly with null before
// they start the engine. It creates the application delegate.
#pragma once

#include <jni.h>

void appLibraryLoaded(JavaVM* vm);
