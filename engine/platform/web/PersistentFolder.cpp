#include "engine/platform/web/PersistentFolder.h"

#include <emscripten.h>

// One copy at a time: IDBFS compares the folder with what IndexedDB holds and
// writes the difference in one IndexedDB transaction, so two at once could
// interleave. Module.persistentFolder keeps the state between calls.

namespace engine::platform::web {

namespace {

// clang-format off
using ReadyCallback = void (*)();  // named: EM_JS reads a parameter's name as its last word
EM_JS(void, mountAndLoad, (const char* folder, ReadyCallback ready), {
    const path = UTF8ToString(folder).slice(0, -1);
    const state = Module.persistentFolder = {copying: false, again: false, copies: 0};
    const done = () => dynCall("v", ready, []);
    try {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (error) {
        console.warn("STORE: no persistent folder (" + error + "); the game is kept in memory only");
        state.unavailable = true;
        return done();
    }
    FS.syncfs(true, (error) => {
        if (error) {
            console.warn("STORE: cannot load the saved files (" + error + ")");
        }
        done();
    });
});
// clang-format on

// Called from the commit hook, before SQLite has finished the commit (its
// journal is still there): the copy starts once the running code has returned.
// Input waits from now on.
// clang-format off
EM_JS(void, startCopy, (), {
    const state = Module.persistentFolder;
    if (!state || state.unavailable) return;
    if (state.copying) {
        state.again = true;
        return;
    }
    state.copying = true;
    const copied = (error) => {
        if (error) console.warn("STORE: cannot copy the saved files to IndexedDB (" + error + ")");
        state.copies++;
        if (state.again) {
            state.again = false;
            FS.syncfs(false, copied);
            return;
        }
        state.copying = false;
    };
    queueMicrotask(() => FS.syncfs(false, copied));
});

EM_JS(int, copyPending, (), {
    const state = Module.persistentFolder;
    return state && state.copying ? 1 : 0;
});
// clang-format on

}  // namespace

void loadPersistentFolder(void (*ready)()) { mountAndLoad(kPersistentFolder, ready); }

void copyToPersistentStorage() { startCopy(); }

bool copyingToPersistentStorage() { return copyPending() != 0; }

}  // namespace engine::platform::web
