// The statistics dialog, opened by the toolbar's trophy button: games played
// and won, the win rate, the current and the longest winning streak, the
// fastest win, and the best game (its score, time and moves). It shows the
// record as stored (DataManager) and changes nothing. Closed by its button or
// a tap outside the panel. The running scene owns the dialog (tag 104).
#pragma once

#include <string>

#include "ui/UIBaseLayer.h"

class UIStatistics : public UIBaseLayer {
  public:
    static constexpr int kDialogTag = 104;

    // The dialog, autoreleased; null when its layout cannot be loaded.
    static UIStatistics* create();
    bool init() override;
    const char* typeName() const override { return "UIStatistics"; }

  private:
    UIStatistics() = default;

    void showRecord() const;
    void showValue(int tag, const std::string& value) const;
};
