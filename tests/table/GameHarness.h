// The table tests' fixture: boots the real engine headless with the real
// assets, a fresh temporary writable folder with its own store, a fixed
// virtual clock and a View of a given frame size, then launches the game the
// way a host does (library-load hook once per process, then the delegate's
// launch). It steps frames on the virtual clock, plays touches through the
// engine's touch dispatcher at a node's place (never by calling handlers),
// and reads results from the scene graph, the store and the recorded audio.
//
// The harness owns the temporary folder (removed at the end); the engine and
// the game singletons are process-wide and are reset between harnesses.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/LibraryLoad.h"
#include "audio/MusicManager.h"
#include "cards/EmptyPoker.h"
#include "cards/Poker.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "table/MainScene.h"

namespace table_test {

inline constexpr float kFrameTime = 1.0f / 60.0f;
inline constexpr double kStartClock = 1700000000;

class GameHarness {
  public:
    // Prepares a clean engine, folder, store, clock and view; does not launch,
    // so a test can write store values first (see launch()).
    explicit GameHarness(engine::Size frame = {640, 1136},
                         engine::Language language = engine::Language::English)
        : _frame(frame) {
        resetProcessState();
        char pattern[] = "/tmp/klondike-table-XXXXXX";
        const char* made = mkdtemp(pattern);
        _dataDir = made ? made : "/tmp";
        engine::FileUtils::setAssetRoot(KLONDIKE_ASSET_DIR);
        engine::FileUtils::setWritablePath(_dataDir + "/");
        engine::KeyValueStore::getInstance().open(_dataDir + "/store.sqlite");
        engine::Device::setLanguage(language);
        engine::Clock::useVirtual(kStartClock);
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(_logLock);
            _log.push_back(line);
        });
        DataManager::getInstance()->resetForTests();
        installView();
    }

    ~GameHarness() {
        resetProcessState();
        engine::setLogSink({});
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }

    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The library-load hook (once per process: the delegate is a process
    // singleton), then the delegate's launch, then one frame.
    void launch() {
        launchBeforeFirstFrame();
        step();
    }
    // The launch alone: input a host delivers before its first frame (a
    // script's first command, a click queued while the game started) comes next.
    void launchBeforeFirstFrame() {
        static bool loaded = false;
        if (!loaded) {
            appLibraryLoaded(nullptr);
            loaded = true;
        }
        engine::Application* app = engine::Application::getInstance();
        ASSERT_NE(app, nullptr);
        app->initGraphicsContextAttributes();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }

    // The next launch of the same installation: the table is torn down (its
    // destructor saves it, as when the engine ends), the in-memory state of
    // the singletons is forgotten, the store and folder stay, the game launches again.
    void relaunch() {
        resetProcessState();
        engine::KeyValueStore::getInstance().open(_dataDir + "/store.sqlite");
        DataManager::getInstance()->resetForTests();
        installView();
        launch();
    }

    // --- time -------------------------------------------------------------------
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Engine::getInstance().stepFrame(kFrameTime);
            engine::Clock::advance(kFrameTime);
        }
    }
    void wait(float seconds) { step(static_cast<int>(seconds / kFrameTime + 0.5f)); }
    // Steps until the deal has finished (no card flies with tag 99), at most
    // `limitSeconds`; false when it did not finish in time.
    bool waitForDeal(float limitSeconds = 10) {
        for (int i = 0; i < static_cast<int>(limitSeconds / kFrameTime); ++i) {
            if (table() && !table()->isDealing() && !anyCardRuns(MainScene::kDealActionTag)) return true;
            step();
        }
        return false;
    }
    // Steps until no card runs any action, at most `limitSeconds`.
    bool settle(float limitSeconds = 10) {
        for (int i = 0; i < static_cast<int>(limitSeconds / kFrameTime); ++i) {
            bool busy = false;
            for (Poker* poker : cards()) busy = busy || poker->getNumberOfRunningActions() > 0;
            if (!busy) return true;
            step();
        }
        return false;
    }

    // --- touches (design points); each phase is followed by one frame --------------
    void press(const engine::Vec2& point) {
        dispatcher().touchBegan(scene(), point);
        step();
    }
    void move(const engine::Vec2& point) {
        dispatcher().touchMoved(point);
        step();
    }
    void release(const engine::Vec2& point) {
        dispatcher().touchEnded(point);
        step();
    }
    void cancel(const engine::Vec2& point) {
        dispatcher().touchCancelled(point);
        step();
    }
    // Begins and ends at the point within one frame, then one frame.
    void tap(const engine::Vec2& point) {
        dispatcher().touchBegan(scene(), point);
        dispatcher().touchEnded(point);
        step();
    }
    // Press, `steps` moves along the straight line, release.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 10) {
        press(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
        release(to);
    }
    void tap(const engine::Node* node) { tap(centreOf(node)); }
    void drag(const engine::Node* node, const engine::Vec2& to, int steps = 10) {
        drag(centreOf(node), to, steps);
    }

    // The centre of a node's content in design points of the whole window.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // --- the scene ----------------------------------------------------------------
    engine::Scene* scene() const { return engine::Engine::getInstance().getRunningScene(); }
    MainScene* table() const {
        engine::Scene* running = scene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren()) {
            if (auto* found = dynamic_cast<MainScene*>(child)) return found;
        }
        return nullptr;
    }
    // Every card on the table, found by walking the scene graph.
    std::vector<Poker*> cards() const {
        std::vector<Poker*> found;
        collect<Poker>(scene(), found);
        return found;
    }
    Poker* card(int pokerId) const {
        for (Poker* poker : cards()) {
            if (poker->getID() == pokerId) return poker;
        }
        return nullptr;
    }
    EmptyPoker* slot(int slotIndex) const {
        std::vector<EmptyPoker*> found;
        collect<EmptyPoker>(scene(), found);
        for (EmptyPoker* slotNode : found) {
            if (slotNode->getRowPosition() == slotIndex) return slotNode;
        }
        return nullptr;
    }
    // The cards chained on a slot, lowest first (foundations and columns).
    std::vector<BasePoker*> pile(int slotIndex) const {
        std::vector<BasePoker*> chain;
        EmptyPoker* base = slot(slotIndex);
        for (BasePoker* p = base ? base->getNextPoker() : nullptr; p; p = p->getNextPoker()) {
            chain.push_back(p);
            if (chain.size() > BasePoker::kCardCount) break;  // a cycle: stop, the test will fail on it
        }
        return chain;
    }
    bool anyCardRuns(int actionTag) const {
        for (Poker* poker : cards()) {
            if (poker->getNumberOfRunningActionsByTag(actionTag) > 0) return true;
        }
        return false;
    }
    // The first node below `root` (depth first) that the predicate accepts.
    static engine::Node* findNode(engine::Node* root, const std::function<bool(engine::Node*)>& accept) {
        if (!root) return nullptr;
        if (accept(root)) return root;
        for (engine::Node* child : root->getChildren()) {
            if (engine::Node* found = findNode(child, accept)) return found;
        }
        return nullptr;
    }
    // The first node showing this picture file (as requested).
    engine::Node* findByImage(const std::string& file) const {
        return findNode(scene(), [&](engine::Node* node) { return node->imageFile() == file; });
    }
    // The first node showing this text.
    engine::Node* findByText(const std::string& text) const {
        return findNode(scene(), [&](engine::Node* node) { return node->hasText() && node->text() == text; });
    }

    // --- store, audio, log ------------------------------------------------------------
    engine::KeyValueStore& store() const { return engine::KeyValueStore::getInstance(); }
    engine::RecordingAudioPlayer* audio() const {
        return dynamic_cast<engine::RecordingAudioPlayer*>(&engine::AudioPlayer::getInstance());
    }
    // Every engine log line written since the harness was made.
    std::vector<std::string> log() const {
        std::lock_guard<std::mutex> hold(_logLock);
        return _log;
    }
    bool logged(const std::string& line) const {
        std::lock_guard<std::mutex> hold(_logLock);
        for (const std::string& written : _log) {
            if (written == line) return true;
        }
        return false;
    }
    const std::string& dataDir() const { return _dataDir; }
    const engine::Size& frame() const { return _frame; }

  private:
    engine::TouchDispatcher& dispatcher() const { return engine::Engine::getInstance().getTouchDispatcher(); }

    void installView() const {
        engine::Engine::getInstance().setView(std::make_unique<engine::View>("table test", _frame));
    }

    // A fresh engine and fresh in-memory game singletons, as in a new process
    // (the delegate itself stays: it is made once per process).
    static void resetProcessState() {
        engine::Engine::getInstance().reset();
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        JsonManager::getInstance()->resetForTests();
        MusicManager::getInstance()->resetForTests();
    }

    template <typename T>
    static void collect(engine::Node* node, std::vector<T*>& found) {
        if (!node) return;
        if (auto* typed = dynamic_cast<T*>(node)) found.push_back(typed);
        for (engine::Node* child : node->getChildren()) collect(child, found);
    }

    engine::Size _frame;
    std::string _dataDir;
    mutable std::mutex _logLock;  // the bridge may log from other threads
    std::vector<std::string> _log;
};

}  // namespace table_test
