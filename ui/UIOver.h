// The result dialog at the end of a won game: the final score (the score of
// play plus a time bonus), this game's time and moves beside the best result
// stored before it, a new best stored when this game beats it, a small
// celebration in the device's language, and the buttons rate, share a
// screenshot, leave (ok) and replay (again). It slides in from below and out
// again; a tap outside its panel does nothing.
//
// The table opens it (tag 103 on the running scene, which owns it) and hands
// it its two callbacks; the dialog writes the final score and the best result
// once, when it is built, as one transaction of the store.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/UIBaseLayer.h"

class UIOver : public UIBaseLayer {
  public:
    using Callback = std::function<void()>;

    static constexpr int kDialogTag = 103;
    static constexpr int kDialogZOrder = 100;
    static constexpr int kSlideTag = 10001;
    static constexpr int kTimeBonus = 70000;  // bonus = kTimeBonus / playing seconds
    static constexpr const char* kShareFile = "share.jpg";
    static constexpr float kShareDelay = 0.6f;

    // Null when the layout cannot be built.
    static UIOver* create();
    bool init() override;
    // The pictures the dialog shows, to get them ready before it opens.
    static std::vector<std::string> pictures();

    void setCallback(const Callback& okCallback, const Callback& againCallback);
    // The share request, once the screenshot is on disk.
    void onSharePicture(float elapsed);

    void createBeginAni() override;
    void createCloseAni() override;

    // This game's final score: the bonus only for a positive time, saturating.
    static int finalScore(int score, int seconds);
    const char* typeName() const override { return "UIOver"; }

  private:
    UIOver() = default;

    void setLabel(int tag, const std::string& value);
    void fillTexts();
    void fillRows();
    bool attachButtons();
    void startAnimation();
    void shareScreenshot();
    engine::Vec2 belowWindow() const;

    Callback _okCallback;
    Callback _againCallback;
};
