// The browser's files: the assets are packaged with the program and lie in
// its in-memory file system; the writable folder is kept in the browser's
// IndexedDB (see PersistentFolder.h), copied there after every commit.
#include <emscripten.h>

#include "engine/platform/Platform.h"
#include "engine/platform/web/PersistentFolder.h"

namespace engine::platform {

namespace {

// The file's bytes as a download under its own name; the page stays as it is.
// clang-format off
EM_JS(int, downloadFile, (const char* path), {
    const name = UTF8ToString(path);
    let bytes;
    try {
        bytes = FS.readFile(name);
    } catch (error) {
        return 0;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: name.endsWith(".jpg") ? "image/jpeg" : ""}));
    link.download = name.substring(name.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    return 1;
});
// clang-format on

}  // namespace

// The packaged files are in the file system already.
SDL_RWops* openPackagedAsset(const std::string&) { return nullptr; }

bool offerDownload(const std::string& path) { return downloadFile(path.c_str()) != 0; }

// The files are in memory and copied whole to IndexedDB: no shared memory for WAL's index,
// and with the rollback journal the file copied after a commit is always whole.
const char* storeJournalMode() { return "delete"; }

void storeCommitted() { web::copyToPersistentStorage(); }

std::string defaultWritableFolder() { return web::kPersistentFolder; }

}  // namespace engine::platform
