// The appearance dialog, opened over the settings dialog: three card backs
// and three table backgrounds. A choice is stored through DataManager and
// reported to the table at once, so the cards and the table change under
// the open dialog; the choice already made writes nothing. Its shade does
// not dim (the settings dialog's already does) but still keeps touches away
// from what lies below. The running scene owns the dialog (tag 103).
#pragma once

#include "ui/UIBaseLayer.h"

class UIExteriorSetting : public UIBaseLayer {
  public:
    static constexpr int kDialogTag = 103;

    // The dialog, autoreleased; null when its layout cannot be loaded.
    static UIExteriorSetting* create();
    bool init() override;
    const char* typeName() const override { return "UIExteriorSetting"; }

    struct Choice;
    struct Group;

  private:
    UIExteriorSetting() = default;

    // Every button of the group shows "on" when its id is `chosenId`, else "off".
    void showGroup(const Group& group, int chosenId) const;
    void attachChoices(const Group& group);
    void choose(const Group& group, int id);
};
