/*
 * Offers two groups of three picture buttons, with one stored choice per group. Both groups share
 * the same code, driven by tables that pair button tags with ids and hold pointers to the
 * DataManager members that read, write and report the setting. init draws the groups from their
 * stored ids and attaches listeners; a finished touch goes to choose, which redraws the group,
 * stores the id and then reports the change.
 */
#include "ui/UIExteriorSetting.h"

#include <new>

#include "data/DataManager.h"
#include "engine/ui/Button.h"
#include "ui/DialogTexts.h"

using engine::TouchEventType;

namespace {

constexpr const char* kLayoutFile = "ui_file/ui_extrior_set.csb";
constexpr int kCloseButton = UIBaseLayer::kCloseButtonTag;

// Tag first, text id second. The two number ranges are separate: in {502, 701} the 701 is a text,
// not the button with tag 701 further down.
constexpr TextOfWidget kTexts[] = {
    {401, 601},                                               // the title
    {501, 501},          {502, 701}, {503, 702}, {504, 703},  // the card backs
    {601, 502},          {602, 801}, {603, 802}, {604, 803},  // the backgrounds
    {kCloseButton, 302},                                      // the close button's title
};

}  // namespace

// One button per choice, with the appearance id it stores.
struct UIExteriorSetting::Choice {
    int tag;
    int id;
    const char* on;
    const char* off;
};

// A group of choices and the DataManager operations of its setting.
struct UIExteriorSetting::Group {
    Choice choices[3];
    // Pointers to members, so choose can work on either setting: stored is compared with the new
    // id, store writes it and report announces it.
    int (DataManager::*stored)();
    void (DataManager::*store)(int);
    void (DataManager::*report)();
};

namespace {

// Kept at file level because the button listeners hold references to the groups after init has
// returned.
const UIExteriorSetting::Group kCardBacks{{{701, 201, "ui_res/Bt_TuAn1_on.png", "ui_res/Bt_TuAn1_off.png"},
                                           {702, 202, "ui_res/Bt_TuAn2_on.png", "ui_res/Bt_TuAn2_off.png"},
                                           {703, 203, "ui_res/Bt_TuAn3_on.png", "ui_res/Bt_TuAn3_off.png"}},
                                          &DataManager::getPokerBgID,
                                          &DataManager::setPokerBgWithID,
                                          &DataManager::updatePokerBg};

const UIExteriorSetting::Group kBackgrounds{{{801, 101, "ui_res/Bt_Bg1_on.png", "ui_res/Bt_Bg1_off.png"},
                                             {802, 102, "ui_res/Bt_Bg2_on.png", "ui_res/Bt_Bg2_off.png"},
                                             {803, 103, "ui_res/Bt_Bg3_on.png", "ui_res/Bt_Bg3_off.png"}},
                                            &DataManager::getBackgroundID,
                                            &DataManager::setBackgroundWithID,
                                            &DataManager::updateBackground};

}  // namespace

UIExteriorSetting* UIExteriorSetting::create() {
    return engine::initAndAutorelease(new (std::nothrow) UIExteriorSetting());
}

bool UIExteriorSetting::init() {
    if (!UIBaseLayer::init()) return false;
    removeShade();
    if (!loadLayout(kLayoutFile)) return false;

    // Needs _panel, which loadLayout has just set.
    for (const TextOfWidget& text : kTexts) setTextWithID(_panel, text);
    DataManager* data = DataManager::getInstance();
    for (const Group* group : {&kCardBacks, &kBackgrounds}) {
        // A stored id that is none of the three leaves every button "off".
        showGroup(*group, (data->*group->stored)());
        attachChoices(*group);
    }
    wireCloseButton();

    createBeginAni();
    createTouchClose();
    return true;
}

void UIExteriorSetting::showGroup(const Group& group, int chosenId) const {
    // With card back 202 chosen, button 702 gets its "on" picture and 701 and 703 their "off"
    // ones, so the previous choice is cleared in the same pass.
    for (const Choice& choice : group.choices) {
        if (auto* button = dynamic_cast<engine::Button*>(findInPanel(choice.tag)))
            button->loadTextureNormal(choice.id == chosenId ? choice.on : choice.off);
    }
}

void UIExteriorSetting::attachChoices(const Group& group) {
    for (const Choice& choice : group.choices) {
        auto* button = dynamic_cast<engine::Button*>(findInPanel(choice.tag));
        if (button == nullptr) continue;
        // The id is copied because the loop's reference ends with each turn; the group is captured
        // by reference and must outlive the buttons.
        button->addTouchEventListener([this, &group, id = choice.id](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::Ended) choose(group, id);
        });
    }
}

void UIExteriorSetting::choose(const Group& group, int id) {
    DataManager* data = DataManager::getInstance();
    // The parentheses are needed, as a call binds tighter than ->*.
    if ((data->*group.stored)() == id) return;
    // The id is stored before the report, which takes no argument and so cannot carry the new
    // value itself.
    showGroup(group, id);
    (data->*group.store)(id);
    // The table shows the new back or background at once, under the open dialog.
    (data->*group.report)();
}
