#include "engine/platform/web/PersistentFolder.h"

#include <emscripten.h>

// The folder is Emscripten's IDBFS, loaded with its own FS.syncfs. Copies the
// other way are written here, with IDBFS's own entry functions: a copy is
// issued as one IndexedDB transaction in the same task as the commit that
// asked for it (FS.syncfs would first list IndexedDB's keys, several tasks
// later), so a page hidden and closed at once has handed its last commit to
// the browser. Transactions on one store complete in the order they were made.
// Module.persistentFolder keeps the state between calls.

namespace engine::platform::web {

namespace {

// clang-format off
using ReadyCallback = void (*)();  // named: EM_JS reads a parameter's name as its last word
EM_JS(void, mountAndLoad, (const char* folder, ReadyCallback ready), {
    const path = UTF8ToString(folder).slice(0, -1);
    // stamps: each file's modification time as IndexedDB holds it.
    const state = Module.persistentFolder = {path: path, stamps: {}, inFlight: 0, queued: false, copies: 0};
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
        if (error) console.warn("STORE: cannot load the saved files (" + error + ")");
        IDBFS.getLocalSet(FS.lookupPath(path).node.mount, (listError, local) => {
            if (!listError) {
                for (const file in local.entries) state.stamps[file] = local.entries[file].timestamp.getTime();
            }
            done();
        });
    });
});

// Every file changed since the last copy is put, every file gone is deleted, in one transaction.
EM_JS(void, copyChangedFiles, (), {
    const state = Module.persistentFolder;
    state.queued = false;
    const db = IDBFS.dbs[state.path];
    if (!db) return;
    IDBFS.getLocalSet(FS.lookupPath(state.path).node.mount, (error, local) => {
        if (error) return console.warn("STORE: cannot list the saved files (" + error + ")");
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        const stamps = {};
        for (const file in local.entries) {
            const stamp = stamps[file] = local.entries[file].timestamp.getTime();
            if (state.stamps[file] === stamp) continue;
            IDBFS.loadLocalEntry(file, (loadError, entry) => { if (!loadError) store.put(entry, file); });
        }
        for (const file in state.stamps) {
            if (!(file in stamps)) store.delete(file);
        }
        state.stamps = stamps;
        state.inFlight++;
        const finished = (failure) => {
            state.inFlight--;
            state.copies++;
            if (failure) {
                console.warn("STORE: cannot copy the saved files to IndexedDB (" + failure + ")");
                state.stamps = {};  // the next copy writes every file again
            }
        };
        transaction.oncomplete = () => finished(null);
        transaction.onabort = () => finished(transaction.error || "aborted");
    });
});
// clang-format on

// Called from the commit hook, before SQLite has finished the commit (its
// journal is still there): the copy is made once the running code has
// returned, still in this task. Input waits from now on.
// clang-format off
EM_JS(void, queueCopy, (), {
    const state = Module.persistentFolder;
    if (!state || state.unavailable || state.queued) return;
    state.queued = true;
    queueMicrotask(() => _klondikeCopyChangedFiles());
});

EM_JS(int, copyPending, (), {
    const state = Module.persistentFolder;
    return state && (state.queued || state.inFlight > 0) ? 1 : 0;
});
// clang-format on

}  // namespace

void loadPersistentFolder(void (*ready)()) { mountAndLoad(kPersistentFolder, ready); }

void copyToPersistentStorage() { queueCopy(); }

bool copyingToPersistentStorage() { return copyPending() != 0; }

}  // namespace engine::platform::web

// The microtask's way back in (EM_JS functions cannot name each other).
extern "C" EMSCRIPTEN_KEEPALIVE void klondikeCopyChangedFiles() { engine::platform::web::copyChangedFiles(); }
