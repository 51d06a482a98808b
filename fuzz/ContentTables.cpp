// The three content tables: the first byte picks the table, the rest is its JSON.
#include "FuzzSupport.h"
#include "data/JsonManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::scratch();
    JsonManager* tables = JsonManager::getInstance();
    tables->resetForTests();
    const auto table = static_cast<JsonManager::Table>(data[0] % 3);
    tables->loadTableFromString(table, fuzz::text(data + 1, size - 1));
    for (int id : {0, 1, 101, 201, 301, 1201}) {
        tables->getStringWithID(id);
        tables->getHelpStringWithID(id);
        tables->getExteriorWithID(id);
    }
    return 0;
}
