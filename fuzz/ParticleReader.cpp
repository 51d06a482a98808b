// A particle file, emitted for a second of frames.
#include "FuzzSupport.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz::writeInput("fuzz.plist", data, size);
    // Held across the frames, whose pool drains would free it otherwise.
    const engine::RefPtr<engine::Node> parent(engine::Node::create());
    if (engine::ParticleSystem* system = engine::ParticleSystem::create(name)) {
        system->setAutoRemoveOnFinish(true);
        parent->addChild(system);
        for (int frame = 0; frame < 60; ++frame) engine::Engine::getInstance().stepFrame(1.0f / 60);
    }
    parent->removeAllChildren();
    fuzz::endFrame();
    return 0;
}
