// The process-wide ticker: every 1/60 s on the rendering thread it takes the
// flag word the Java side's callbacks set (under BridgeAd's lock) and acts on
// the back-key bit by opening the exit dialog. One instance per process, held
// in _scheduleInstance from the first getInstance; it is never freed by the
// game (stop() deletes it directly, not through the reference count).
#pragma once

#include "engine/base/Ref.h"

class GlobalSchedule : public engine::Ref {
  public:
    static GlobalSchedule* getInstance();
    // Registers globalUpdate with the engine's scheduler: forever, every
    // `interval` seconds after `delay`, not paused.
    void start(float interval, float delay);
    // The tick body: read and clear the flag word, open the exit dialog on the back-key bit.
    void globalUpdate(float dt);
    // Deletes the held instance and clears _scheduleInstance.
    void stop();
    // Pause / resume every scheduler callback of the held instance.
    void pause();
    void resume();
    ~GlobalSchedule() override;

    static GlobalSchedule* _scheduleInstance;

  private:
    GlobalSchedule() = default;
};
