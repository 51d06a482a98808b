#include "app/GlobalSchedule.h"

#include <mutex>
#include <string>

#include "bridge/BridgeAd.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "ui/DialogueTipForAndroid.h"

namespace {

const char* const kTickKey = "GlobalSchedule::globalUpdate";

engine::Scheduler& scheduler() { return engine::Engine::getInstance().getScheduler(); }

}  // namespace

GlobalSchedule* GlobalSchedule::_scheduleInstance = nullptr;

GlobalSchedule* GlobalSchedule::getInstance() {
    if (!_scheduleInstance) _scheduleInstance = new (std::nothrow) GlobalSchedule();
    return _scheduleInstance;
}

void GlobalSchedule::start(float interval, float delay) {
    scheduler().schedule([this](float dt) { globalUpdate(dt); }, this, kTickKey, interval,
                         engine::Scheduler::kRepeatForever, delay, false);
}

void GlobalSchedule::globalUpdate(float) {
    const uint32_t word = BridgeAd::NeedDealAndroidMutexData();
    // Only the back key is acted on; the word was cleared, so other bits are dropped.
    if (word == 0 || (word & BridgeAd::kBackKeyBit) == 0) return;
    std::string picture;
    std::string link;
    {
        // The Java side may replace the promo strings at any time: copy both under one hold.
        std::lock_guard<std::mutex> hold(BridgeAd::_Lock);
        picture = BridgeAd::getAdsImage();
        link = BridgeAd::getAdsUrl();
    }
    DialogueTipForAndroid::addTip(picture, link);
}

void GlobalSchedule::stop() {
    delete _scheduleInstance;
    _scheduleInstance = nullptr;
}

void GlobalSchedule::pause() {
    if (_scheduleInstance) scheduler().pauseTarget(_scheduleInstance);
}

void GlobalSchedule::resume() {
    if (_scheduleInstance) scheduler().resumeTarget(_scheduleInstance);
}

GlobalSchedule::~GlobalSchedule() {
    engine::log("GlobalSchedule().~()");
    scheduler().unschedule(this, kTickKey);
}
