// A saved game as another run (or a damaged disk) may leave it in the store,
// restored by the real table at launch. The input fills the snapshot: for
// each of the 13 piles a count, then a card id and a face for each card; then
// the undo step counters.
#include "FuzzSupport.h"
#include "app/LibraryLoad.h"
#include "audio/MusicManager.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/storage/KeyValueStore.h"

namespace {

class Input {
  public:
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    int next(int modulo) { return _at < _size ? _data[_at++] % modulo : 0; }

  private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

void startProcess() {
    static bool started = false;
    if (started) return;
    started = true;
    fuzz::scratch();
    engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
    engine::KeyValueStore::getInstance().open(fuzz::scratch() + "/store.sqlite");
    engine::Device::setLanguage(engine::Language::English);
    engine::Clock::useVirtual(1700000000);
    appLibraryLoaded(nullptr);
}

// Ids run from -2 to 53 and counts to 25, a little beyond what a game can hold.
void writeSnapshot(Input& input, DataManager& store) {
    for (int slot = 0; slot < 13; ++slot) {
        const int count = input.next(26);
        for (int position = 0; position < count; ++position)
            store.setArchieveData(slot, position, input.next(56) - 2, input.next(2) == 1);
        store.setMaxVectorNumber(slot, count);
    }
    store.setArchieveSteps(input.next(40) - 2);
    store.setCurStepsIdx(input.next(40));
    store.setArchieveSucessBool(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startProcess();
    engine::Engine& engine = engine::Engine::getInstance();
    engine.reset();
    engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
    JsonManager::getInstance()->resetForTests();
    MusicManager::getInstance()->resetForTests();
    DataManager* store = DataManager::getInstance();
    store->resetForTests();

    Input input(data, size);
    {
        engine::KeyValueStore::Batch batch;
        store->setFirstEnterGame(false);
        writeSnapshot(input, *store);
    }

    engine.setView(std::make_unique<engine::View>("fuzz", engine::Size{640, 1136}));
    engine::Application* app = engine::Application::getInstance();
    app->initGraphicsContextAttributes();
    app->applicationDidFinishLaunching();
    for (int frame = 0; frame < 5; ++frame) engine.stepFrame(1.0f / 60);
    return 0;
}
