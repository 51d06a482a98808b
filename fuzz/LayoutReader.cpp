// A layout file, built into a node tree and searched.
#include "engine/readers/LayoutReader.h"
#include "FuzzSupport.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratch();
    engine::Node* root = engine::LayoutReader::loadFromString(fuzz::text(data, size), "ui_file/Fuzz.csb");
    if (root) engine::findByTag(root, 7);
    fuzz::endFrame();
    return 0;
}
