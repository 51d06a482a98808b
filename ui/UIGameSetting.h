// The settings dialog, opened by the table's settings button: the sound
// switch, the draw mode (three cards or one), the hand mode (stock on the
// right or the left), and the help, appearance, share and rate buttons.
// Every change is stored through DataManager at once (no confirm step); a
// new hand mode also re-lays the table out under the open dialog. No button
// of this dialog plays a sound. The running scene owns the dialog (tag 101);
// it lives until close(), which runs the close callback however it closed.
#pragma once

#include <string>
#include <vector>

#include "data/GameModes.h"
#include "ui/UIBaseLayer.h"

namespace engine {
class Button;
}

class UIGameSetting : public UIBaseLayer {
  public:
    static constexpr int kDialogTag = 101;

    // The dialog, autoreleased; null when its layout cannot be loaded.
    static UIGameSetting* create();
    bool init() override;
    const char* typeName() const override { return "UIGameSetting"; }
    // The pictures the dialog can show (each button in either state), to get them ready before it opens.
    static std::vector<std::string> pictures();

  private:
    UIGameSetting() = default;

    // The panel's button with this tag, or null.
    engine::Button* button(int tag) const;
    // The game's caption under a button's icon, in the device language.
    void addCaption(int buttonTag, int textId, float y) const;
    void setImage(int buttonTag, const std::string& file) const;
    void onEnded(int buttonTag, void (UIGameSetting::*action)());

    void showSound(bool on) const;
    void showFlipMode(eFilpMode mode) const;
    void showGesture(eGestures gesture) const;

    void toggleSound();
    // A mode already chosen writes nothing.
    void chooseFlipMode(eFilpMode mode);
    void chooseDrawThree() { chooseFlipMode(FLIP_THREE_CARDS); }
    void chooseDrawOne() { chooseFlipMode(FLIP_ONE_CARD); }
    void chooseGesture(eGestures gesture);
    void chooseRightHand() { chooseGesture(GESTURE_RIGHT_HAND); }
    void chooseLeftHand() { chooseGesture(GESTURE_LEFT_HAND); }
    void openHelp();
    void openExterior();
    void share();
    void rate();
};
