// MusicManager: plays the game's short sound effects through the engine's
// audio player, one operation per game event. Every operation reads the sound
// switch (DataManager::getMusicSwitch) first and plays nothing while it is
// off. The stacking sound climbs through ten rising files while cards keep
// arriving on the foundations within five seconds of the series' start.
//
// One instance per process (getInstance), created on first use and kept until
// the process ends. Rendering thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MusicManager {
  public:
    static MusicManager* getInstance();

    // Start-up step run right after the instance is built: fills the stacking series.
    virtual bool init();
    virtual ~MusicManager() = default;

    void playFaPai();        // the deal, looping until stopFanPaiMusic
    void stopFanPaiMusic();  // stops every playing effect (only while sound is on)
    void playShouFanPai();   // cards turned from the stock, a card landing on a column
    void playFanPai();       // the empty stock slot tapped, a foundation-to-foundation move
    void playDieJia();       // a card arriving on a foundation: the rising series
    void playCuoWu();        // a refused tap
    void playAnNiu();        // toolbar buttons
    void playJieShu1();      // the end animation of a won game
    void playJieShu2();      // the result dialog after a win

    // Tests only: back to the start of a launch (position 0, series start 0).
    void resetForTests();

  protected:
    MusicManager() = default;

  private:
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;
    void playEffect(const std::string& file, bool loop = false);

    std::vector<std::string> _dieJiaMusic;
    int _dieJiaIndex = 0;
    int64_t _dieJiaStartTime = 0;
};
