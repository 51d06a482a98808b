// The web's writable folder: an in-memory folder (Emscripten's IDBFS) whose
// files are copied to the browser's IndexedDB, so they outlive the page. It is
// loaded once before the game starts; after that every commit of the store
// starts a copy (one at a time: a commit during a copy starts another when it
// ends). A page closed or reloaded during a copy keeps what the previous copy
// wrote, a state the store passed through at a commit: never more lost than a
// kill on the desktop loses.
#pragma once

namespace engine::platform::web {

// Where the folder is mounted (with a trailing '/').
inline constexpr const char* kPersistentFolder = "/klondike/";

// Mounts the folder and loads what IndexedDB holds for it, then calls `ready`
// (also when the browser has no IndexedDB: the folder then only lives in memory).
void loadPersistentFolder(void (*ready)());

// Starts copying the folder to IndexedDB (or queues one more copy behind the running one).
void copyToPersistentStorage();

// True while a copy runs or waits: what was committed is not yet in IndexedDB.
bool copyingToPersistentStorage();

}  // namespace engine::platform::web
