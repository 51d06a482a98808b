/*
 * Fills the result panel from the finished game's figures, slides it in and wires five buttons to
 * rating, sharing, leaving and replaying. Leaving and replaying share one path: start the
 * slide-out, then tell the table through the stored callback, while close() waits for the slide to
 * end. Both slides run on the panel under one tag, so that closing can stop an opening still in
 * progress. Sharing draws the scene into a picture file and leaves the request itself to a timer
 * on the scene.
 */
#include "ui/UIOver.h"

#include <string>

#include "bridge/BridgeAd.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "data/PlayTimeText.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Engine.h"
#include "engine/core/RenderTarget.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/io/FileUtils.h"
#include "engine/readers/LayoutReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using engine::TouchEventType;

namespace {

constexpr const char* kLayoutFile = "ui_file/ui_over.csb";
constexpr float kSlideInTime = 0.6f;
constexpr float kSlideOutTime = 0.3f;

enum Tag : int {
    kScoreHeading = 601,
    kMovesHeading = 602,
    kTimeHeading = 603,
    kThisGameHeading = 401,
    kThisScore = 402,
    kThisTime = 403,
    kThisMoves = 404,
    kBestHeading = 501,
    kBestScore = 502,
    kBestTime = 503,
    kBestMoves = 504,
    kRateButton = 701,
    kInertButton = 702,
    kShareButton = 703,
    kOkButton = 801,
    kAgainButton = 802,
    kAnimation = 3001,
};

// Ids in JsonManager's string table, kept apart from the widget tags above: setLabel() takes a
// tag, tableText() one of these.
enum TextId : int {
    kOkTitle = 901,
    kAgainTitle = 902,
    kScoreText = 1001,
    kTimeText = 1002,
    kMovesText = 1003,
    kThisGameText = 1101,
    kBestText = 1102,
};

std::string tableText(int id) { return JsonManager::getInstance()->getStringWithID(id); }

// Ends the animation names, so the animation needs an "idle" and a "xunhuan" movement for both
// suffixes.
const char* languageSuffix() { return DataManager::getInstance()->isChinese() ? "_CN" : "_EN"; }

// The picture replaces the old one whole (the render target writes it aside first).
bool saveShareScreenshot(engine::RenderTarget* target) {
    return target->saveToFile(UIOver::kShareFile, engine::RenderTarget::Format::JPEG);
}

}  // namespace

UIOver* UIOver::create(const tWinResult& result) {
    return engine::initAndAutorelease(new (std::nothrow) UIOver(), result);
}

// Buttons are wired before any text is filled in, because a missing button fails the dialog while
// a missing label merely goes without its text.
bool UIOver::init(const tWinResult& result) {
    if (!UIBaseLayer::init()) return false;
    if (!loadLayout(kLayoutFile)) return false;
    if (!attachButtons()) return false;
    fillTexts();
    fillRows(result);
    startAnimation();
    // Asked once per dialog; the panel slides in whether or not an ad was ready.
    if (DataManager::getInstance()->isReadyADS()) BridgeAd::showInterstritial();
    // No createTouchClose: only the two buttons leave this dialog.
    createBeginAni();
    return true;
}

// Reads the same layout file as init(), so the list follows the layout when its pictures change.
std::vector<std::string> UIOver::pictures() { return engine::LayoutReader::pictures(kLayoutFile); }

void UIOver::setCallback(const Callback& okCallback, const Callback& againCallback) {
    _okCallback = okCallback;
    _againCallback = againCallback;
}

// A tag that is absent, or belongs to another kind of widget, is skipped silently.
void UIOver::setLabel(int tag, const std::string& value) {
    if (auto* label = dynamic_cast<engine::Text*>(findInPanel(tag))) label->setString(value);
}

void UIOver::fillTexts() {
    setLabel(kScoreHeading, tableText(kScoreText));
    setLabel(kMovesHeading, tableText(kMovesText));
    setLabel(kTimeHeading, tableText(kTimeText));
    setLabel(kThisGameHeading, tableText(kThisGameText));
    setLabel(kBestHeading, tableText(kBestText));
}

// The old best comes in with the result instead of being read from DataManager, where this game
// may already have replaced it.
void UIOver::fillRows(const tWinResult& result) {
    setLabel(kThisScore, std::to_string(result.game.score));
    setLabel(kThisTime, formatPlayTime(result.game.seconds));
    setLabel(kThisMoves, std::to_string(result.game.moves));
    // The row shows the best as it stood before this game.
    setLabel(kBestScore, std::to_string(result.bestBefore.score));
    setLabel(kBestTime, formatPlayTime(result.bestBefore.seconds));
    setLabel(kBestMoves, std::to_string(result.bestBefore.moves));
}

// Stops at the first tag that has no button, logs it and returns false, which makes init() fail.
// An action runs on Ended, when the finger lifts over the button, not on the first touch.
bool UIOver::attachButtons() {
    auto attach = [this](int tag, auto action) {
        auto* button = dynamic_cast<engine::Button*>(findInPanel(tag));
        if (button == nullptr) {
            engine::log("UIOver: '%s' has no button %d", kLayoutFile, tag);
            return false;
        }
        button->setTouchEnabled(true);
        button->addTouchEventListener([action](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::Ended) action();
        });
        return true;
    };
    // The callback members are read at the press, not here, so setCallback() may come after
    // create(). Until it is called they are empty and the dialog simply closes.
    auto leave = [this] { closeAndCall(_okCallback); };
    auto replay = [this] { closeAndCall(_againCallback); };
    if (!(attach(kRateButton, [] { BridgeAd::rate(); }) && attach(kInertButton, [] {}) &&
          attach(kShareButton, [this] { shareScreenshot(); }) && attach(kOkButton, leave) &&
          attach(kAgainButton, replay))) {
        return false;
    }
    // The casts need no check: attach() has just found both tags to be buttons.
    static_cast<engine::Button*>(findInPanel(kOkButton))->setTitleText(tableText(kOkTitle));
    static_cast<engine::Button*>(findInPanel(kAgainButton))->setTitleText(tableText(kAgainTitle));
    return true;
}

void UIOver::closeAndCall(const Callback& callback) {
    // Leave and replay answer every press at once, also while the dialog slides out.
    engine::RefPtr<UIOver> keepAlive(this);  // the callback may take the table's dialog away
    const Callback call = callback;          // and this dialog's members with it
    // Started before the callback runs, as the callback may remove the dialog. On a second press
    // this does nothing, but the callback is called again.
    createCloseAni();
    if (call) call();
}

void UIOver::startAnimation() {
    auto* animation = dynamic_cast<engine::SkeletalAnimation*>(findInPanel(kAnimation));
    if (animation == nullptr) return;
    const std::string suffix = languageSuffix();
    animation->play("idle" + suffix);
    // After the one-shot entrance the loop runs until the dialog goes away.
    animation->setMovementCallback([suffix](engine::SkeletalAnimation* played,
                                            engine::SkeletalAnimation::MovementEvent, const std::string&) {
        played->play("xunhuan" + suffix);
        // Dropped after its first call, so that the loop's own movement events do not start the
        // loop anew.
        played->setMovementCallback(nullptr);
    });
}

// Where the panel is just out of sight, measured from its resting place (0, 0) and taking that as
// the window's centre and the panel's middle. A window 1280 high and a panel 600 high give y =
// -640 - 300 = -940, which puts the panel's top edge at -640, the window's lower edge.
engine::Vec2 UIOver::belowWindow() const {
    return {0, -_winSize.height * 0.5f - _panel->getContentSize().height * 0.5f};
}

void UIOver::createBeginAni() {
    _panel->setPosition(belowWindow());
    engine::Action* slide = engine::EaseBackOut::create(
        engine::EaseSineOut::create(engine::MoveTo::create(kSlideInTime, {0, 0})));
    // The tag is how createCloseAni() finds this slide to stop it; left running, the two would
    // both move the panel.
    slide->setTag(kSlideTag);
    _panel->runAction(slide);
}

// The flag is never reset, so one slide-out runs and close() is queued once however often the
// buttons are pressed.
void UIOver::createCloseAni() {
    if (_isClosing) return;
    _isClosing = true;
    // Pressed during the slide-in, the dialog leaves from where its panel is.
    _panel->stopActionByTag(kSlideTag);
    // close() comes last in the sequence, so the dialog stays on the scene for the 0.3 seconds of
    // the slide unless the table removes it sooner.
    engine::Action* slide = engine::Sequence::create(engine::MoveTo::create(kSlideOutTime, belowWindow()),
                                                     engine::CallFunc::create([this] { close(); }));
    slide->setTag(kSlideTag);
    _panel->runAction(slide);
}

void UIOver::shareScreenshot() {
    engine::Engine& engine = engine::Engine::getInstance();
    engine::RenderTarget* target =
        engine::RenderTarget::create(static_cast<int>(_winSize.width), static_cast<int>(_winSize.height));
    if (target != nullptr && engine.getRunningScene() != nullptr) {
        // The picture shows the table under the shade, without the panel.
        _panel->setVisible(false);
        // The scene is drawn off screen within this call, so the hidden panel is back before the
        // next frame and the player sees no flicker.
        target->begin();
        target->visit(engine.getRunningScene());
        target->end();
        _panel->setVisible(true);
        if (saveShareScreenshot(target)) {
            engine::log("%s", (engine::FileUtils::getWritablePath() + kShareFile).c_str());
        }
    }
    // On the scene: "ok" may take the dialog away before the request is due.
    if (engine::Scene* scene = engine.getRunningScene())
        scene->scheduleOnce(&UIOver::onSharePicture, "UIOver::onSharePicture", kShareDelay);
}

// The language is read when the timer fires, 0.6 seconds after the press, and picks the share
// service.
void UIOver::onSharePicture(float) {
    if (DataManager::getInstance()->isChinese()) {
        BridgeAd::shareWeChat(0);
    } else {
        BridgeAd::shareDefault(0);
    }
}
