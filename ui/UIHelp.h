// The help dialog, opened over the settings dialog: the title "Help", the two
// help pages of the device language one under the other in a text area that
// scrolls by drag, and the back button "返回". It changes nothing. Its shade
// does not dim (the settings dialog's already does) but still keeps touches
// away from what lies below. The running scene owns the dialog (tag 102).
//
// A help page missing from the table is left out: its text widget is empty
// and hidden, and the other page moves up into its place.
#pragma once

#include "ui/UIBaseLayer.h"
#include "ui/UIHelpScroll.h"

class UIHelp : public UIBaseLayer {
  public:
    static constexpr int kDialogTag = 102;

    // The dialog, autoreleased; null when its layout cannot be loaded.
    static UIHelp* create();
    bool init() override;
    const char* typeName() const override { return "UIHelp"; }

    const UIHelpScroll& getScroll() const { return _scroll; }
    UIHelpScroll& getScroll() { return _scroll; }

  private:
    UIHelp() = default;

    // Sets the pages' texts and stacks them in the scrolled content.
    void fillPages();

    UIHelpScroll _scroll;
};
