// The result dialog at the end of a won game: the final score (the score of
// play plus a time bonus), this game's time and moves beside the best result
// stored before it, a new best stored when this game beats it, a small
// celebration in the device's language, and the buttons rate, share a
// screenshot, leave (ok) and replay (again). It slides in from below and out
// again; a tap outside its panel does nothing.
//
// The table opens it (tag 103 on the running scene, which owns it) with the
// result it stored when it found the win, and hands it its two callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/WinResult.h"
#include "ui/UIBaseLayer.h"

class UIOver : public UIBaseLayer {
  public:
    using Callback = std::function<void()>;

    static constexpr int kDialogTag = 103;
    static constexpr int kDialogZOrder = 100;
    static constexpr int kSlideTag = 10001;
    static constexpr const char* kShareFile = "share.jpg";
    static constexpr float kShareDelay = 0.6f;

    // Null when the layout cannot be built.
    static UIOver* create(const tWinResult& result);
    using UIBaseLayer::init;
    bool init(const tWinResult& result);
    // The pictures the dialog shows, to get them ready before it opens.
    static std::vector<std::string> pictures();

    void setCallback(const Callback& okCallback, const Callback& againCallback);
    // The share request, once the screenshot is on disk. Scheduled on the
    // running scene, so that it comes also when the dialog has gone.
    static void onSharePicture(float elapsed);

    void createBeginAni() override;
    void createCloseAni() override;
    // Escape leaves as the ok button does.
    void closeByKey() override { closeAndCall(_okCallback); }

    const char* typeName() const override { return "UIOver"; }

  private:
    UIOver() = default;

    void setLabel(int tag, const std::string& value);
    void fillTexts();
    void fillRows(const tWinResult& result);
    bool attachButtons();
    void startAnimation();
    void shareScreenshot();
    engine::Vec2 belowWindow() const;
    // Leave and replay: the dialog slides out and the table is told at once.
    void closeAndCall(const Callback& callback);

    Callback _okCallback;
    Callback _againCallback;
    // Leave or replay was pressed: the dialog slides out once, from wherever it was.
    bool _isClosing = false;
};
