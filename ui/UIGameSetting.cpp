/*
 * Runs the settings dialog: a sound switch, two pairs of either-or buttons and four buttons that
 * lead elsewhere. init loads the panel, writes texts and captions, draws the setting buttons from
 * DataManager's values and ties tags to methods through onEnded. A handler that changes a setting
 * stores it and redraws the buttons concerned, so the pictures follow the data while the dialog is
 * open. Widgets are looked up by tag on use, and a missing button is skipped.
 */
#include "ui/UIGameSetting.h"

#include <new>

#include "bridge/BridgeAd.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/readers/LayoutReader.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "ui/DialogTexts.h"
#include "ui/UIExteriorSetting.h"
#include "ui/UIHelp.h"

using engine::TouchEventType;

namespace {

constexpr const char* kLayoutFile = "ui_file/ui_game_set.csb";

// Widgets of the panel.
constexpr int kTitleText = 401;
constexpr int kSoundButton = 801;
constexpr int kDrawThreeButton = 701;
constexpr int kDrawOneButton = 702;
constexpr int kRightHandButton = 703;
constexpr int kLeftHandButton = 704;
constexpr int kHelpButton = 705;
constexpr int kExteriorButton = 706;
constexpr int kShareButton = 707;
constexpr int kRateButton = 708;
constexpr int kCloseButton = UIBaseLayer::kCloseButtonTag;

// A picture per state of the two-state buttons.
struct TwoStateImages {
    const char* on;
    const char* off;
    // Calling the pair with a state picks the file: kSoundImages(false) gives
    // "ui_res/Bt_Sound_off.png".
    const char* operator()(bool isOn) const { return isOn ? on : off; }
};
constexpr TwoStateImages kSoundImages{"ui_res/Bt_Sound_on.png", "ui_res/Bt_Sound_off.png"};
constexpr TwoStateImages kDrawThreeImages{"ui_res/Bt_SanZhang_on.png", "ui_res/Bt_SanZhang_off.png"};
constexpr TwoStateImages kDrawOneImages{"ui_res/Bt_YiZhang_on.png", "ui_res/Bt_YiZhang_off.png"};
constexpr TwoStateImages kRightHandImages{"ui_res/Bt_Right_on.png", "ui_res/Bt_Right_off.png"};
constexpr TwoStateImages kLeftHandImages{"ui_res/Bt_Left_on.png", "ui_res/Bt_Left_off.png"};

// Captions: the system font in dark grey, bottom-centred on the button, low
// on the mode buttons (whose icon leaves a strip for it), lower on the others.
constexpr const char* kCaptionFont = "Arial";
constexpr float kCaptionSize = 24;
constexpr engine::Color3B kCaptionColor{65, 65, 70};
constexpr float kModeCaptionY = 12;
constexpr float kActionCaptionY = 5;

constexpr TextOfWidget kTexts[] = {{kTitleText, 101}, {501, 102}, {502, 103},
                                   {503, 104},        {504, 105}, {kCloseButton, 301}};
// These buttons and the next group get a child label through addCaption, where kTexts sets the
// widget's own text or title.
constexpr TextOfWidget kModeCaptions[] = {
    {kDrawThreeButton, 201}, {kDrawOneButton, 202}, {kRightHandButton, 203}, {kLeftHandButton, 204}};
constexpr TextOfWidget kActionCaptions[] = {
    {kHelpButton, 205}, {kExteriorButton, 206}, {kShareButton, 207}, {kRateButton, 208}};

}  // namespace

UIGameSetting* UIGameSetting::create() {
    return engine::initAndAutorelease(new (std::nothrow) UIGameSetting());
}

std::vector<std::string> UIGameSetting::pictures() {
    // The layout's own pictures come first, then both states of the five two-state buttons, ten
    // more names; a picture named in both places is listed twice.
    std::vector<std::string> pictures = engine::LayoutReader::pictures(kLayoutFile);
    for (const TwoStateImages& images :
         {kSoundImages, kDrawThreeImages, kDrawOneImages, kRightHandImages, kLeftHandImages}) {
        pictures.emplace_back(images.on);
        pictures.emplace_back(images.off);
    }
    return pictures;
}

bool UIGameSetting::init() {
    if (!UIBaseLayer::init()) return false;
    // Has to come before the texts, captions and handlers, which find their widgets below _panel.
    if (!loadLayout(kLayoutFile)) return false;
    DataManager* data = DataManager::getInstance();

    for (const TextOfWidget& text : kTexts) setTextWithID(_panel, text);
    for (const TextOfWidget& caption : kModeCaptions) addCaption(caption.tag, caption.textId, kModeCaptionY);
    for (const TextOfWidget& caption : kActionCaptions)
        addCaption(caption.tag, caption.textId, kActionCaptionY);

    // Draws the stored settings; until this runs the buttons carry whatever pictures the layout
    // gave them.
    showSound(data->getMusicSwitch());
    showFlipMode(data->getFlipMode());
    showGesture(data->getGesture());

    onEnded(kSoundButton, &UIGameSetting::toggleSound);
    onEnded(kDrawThreeButton, &UIGameSetting::chooseDrawThree);
    onEnded(kDrawOneButton, &UIGameSetting::chooseDrawOne);
    onEnded(kRightHandButton, &UIGameSetting::chooseRightHand);
    onEnded(kLeftHandButton, &UIGameSetting::chooseLeftHand);
    onEnded(kHelpButton, &UIGameSetting::openHelp);
    onEnded(kExteriorButton, &UIGameSetting::openExterior);
    onEnded(kShareButton, &UIGameSetting::share);
    onEnded(kRateButton, &UIGameSetting::rate);
    // Goes straight to the closing animation, which ignores the tap while the opening or a closing
    // is under way.
    onEnded(kCloseButton, &UIGameSetting::createCloseAni);

    createBeginAni();
    createTouchClose();
    return true;
}

engine::Button* UIGameSetting::button(int tag) const {
    // Null both for a missing tag and for a widget that is not a button, so callers check one
    // condition.
    return dynamic_cast<engine::Button*>(findInPanel(tag));
}

void UIGameSetting::addCaption(int buttonTag, int textId, float y) const {
    engine::Button* target = button(buttonTag);
    if (target == nullptr) return;
    engine::Label* caption = engine::Label::createWithSystemFont(
        JsonManager::getInstance()->getStringWithID(textId), kCaptionFont, kCaptionSize);
    caption->setTextColor(kCaptionColor);
    // Anchored at its bottom middle, the label takes y as its lower edge: on a button 180 wide
    // with y 12, it is centred at 90 and starts 12 above the button's bottom.
    caption->setAnchorPoint({0.5f, 0});
    // The button's picture fills the button exactly, so its space is the button's.
    caption->setPosition(target->getContentSize().width / 2, y);
    target->addChild(caption);
}

void UIGameSetting::setImage(int buttonTag, const std::string& file) const {
    if (engine::Button* target = button(buttonTag)) target->loadTextureNormal(file);
}

void UIGameSetting::onEnded(int buttonTag, void (UIGameSetting::*action)()) {
    engine::Button* target = button(buttonTag);
    if (target == nullptr) return;
    // The method pointer is copied into the listener, so one helper serves all the buttons. Touch
    // phases other than the end do nothing.
    target->addTouchEventListener([this, action](engine::Ref*, TouchEventType type) {
        if (type == TouchEventType::Ended) (this->*action)();
    });
}

void UIGameSetting::showSound(bool on) const { setImage(kSoundButton, kSoundImages(on)); }

void UIGameSetting::showFlipMode(eFilpMode mode) const {
    // Both buttons are redrawn from the one value, so they cannot both be on: FLIP_ONE_CARD turns
    // 702 on and 701 off, and a value that is neither turns both off.
    setImage(kDrawThreeButton, kDrawThreeImages(mode == FLIP_THREE_CARDS));
    setImage(kDrawOneButton, kDrawOneImages(mode == FLIP_ONE_CARD));
}

void UIGameSetting::showGesture(eGestures gesture) const {
    setImage(kRightHandButton, kRightHandImages(gesture == GESTURE_RIGHT_HAND));
    setImage(kLeftHandButton, kLeftHandImages(gesture == GESTURE_LEFT_HAND));
}

void UIGameSetting::toggleSound() {
    DataManager* data = DataManager::getInstance();
    // The new state comes from the stored switch, not from the picture shown: if it is on, false
    // is stored and the "off" picture appears.
    const bool on = !data->getMusicSwitch();
    data->setMusicSwitch(on);
    showSound(on);
}

void UIGameSetting::chooseFlipMode(eFilpMode mode) {
    DataManager* data = DataManager::getInstance();
    // A tap on the mode already in force neither writes nor redraws.
    if (data->getFlipMode() == mode) return;
    data->setFlipMode(mode);
    showFlipMode(mode);
}

void UIGameSetting::chooseGesture(eGestures gesture) {
    DataManager* data = DataManager::getInstance();
    if (data->getGesture() == gesture) return;
    // Stored before updateGesture is called below, since that call takes no argument and cannot
    // pass the new gesture on.
    data->setGesture(gesture);
    showGesture(gesture);
    // The table mirrors its top row now, while the dialog is still open.
    data->updateGesture();
}

// The help dialog becomes a child of the running scene, not of this dialog, so the two close
// independently. A tap while it is already open adds nothing.
void UIGameSetting::openHelp() { UIBaseLayer::openOnce<UIHelp>(); }

void UIGameSetting::openExterior() { UIBaseLayer::openOnce<UIExteriorSetting>(); }

void UIGameSetting::share() {
    // The data's language test picks the bridge call: the WeChat link for Chinese, the default
    // share for the rest. The dialog stays open in both cases.
    if (DataManager::getInstance()->isChinese()) {
        BridgeAd::shareWeChatLink(0);
    } else {
        BridgeAd::shareDefaultLink(0);
    }
}

void UIGameSetting::rate() { BridgeAd::rate(); }
