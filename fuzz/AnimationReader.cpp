// A skeletal animation file, loaded into the cache, played and dropped again.
#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/fx/SkeletalAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz::writeInput("fuzz.ExportJson", data, size);
    engine::SkeletalAnimationCache& cache = engine::SkeletalAnimationCache::getInstance();
    cache.removeFile(name);
    cache.addFile(name);
    fuzz::endFrame();
    cache.removeFile(name);
    return 0;
}
