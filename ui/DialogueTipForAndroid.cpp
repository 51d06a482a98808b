/*
 * Builds a modal layer from a shade, a title, a bar of three buttons and an optional framed
 * picture. addTip toggles the dialog already in the running scene or creates one, whose init makes
 * the parts first and then places them by one of two layouts, depending on whether a picture was
 * made. The touch listeners capture the dialog and lead to ending the engine, a delayed removal,
 * the more page or the stored link. The frame's pop and the removal run from short schedules on
 * the dialog itself.
 */
#include "ui/DialogueTipForAndroid.h"

#include "bridge/BridgeAd.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Device.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

using engine::Color3B;
using engine::ImageView;
using engine::Label;
using engine::Node;
using engine::TouchEventType;
using engine::Vec2;

namespace {

constexpr const char* kFont = "Arial";
constexpr float kTitleFontSize = 60;
constexpr float kButtonFontSize = 35;
constexpr Color3B kButtonTextColor{19, 93, 215};
constexpr uint8_t kShadeOpacity = 200;
constexpr const char* kButtonImage = "android_backbutton.png";
constexpr const char* kFrameImage = "android_kuang.png";
constexpr float kButtonGap = 15;
// Distance of the title and the bar from the window's centre line, and of the bar from the frame
// when there is a picture.
constexpr float kCentreLineGap = 20;
constexpr float kFrameRise = 40;
constexpr float kPictureScale = 0.81f;
constexpr int kPictureZOrder = -1;
constexpr int kButtonTextZOrder = 3;
constexpr float kPopInDelay = 0.02f;
constexpr float kRemoveDelay = 0.02f;

// Drawn once per dialog, so every new dialog may wear another colour.
Color3B randomFrameColor() {
    static constexpr Color3B kFrameColors[] = {
        {65, 166, 244}, {244, 208, 65}, {169, 65, 244}, {244, 65, 125}, {106, 244, 65}};
    // A draw of 1 picks the first colour and 5 the last, so the bounds must change together with
    // the table.
    return kFrameColors[engine::randomInt(1, 5) - 1];
}

// Returned without parent or position: makeButtonBar places the buttons by their width, known once
// the picture is loaded.
ImageView* makeButton(const engine::Widget::TouchListener& listener) {
    ImageView* button = ImageView::create(kButtonImage);
    button->setColor(Color3B::WHITE);
    button->setTouchEnabled(true);
    button->addTouchEventListener(listener);
    return button;
}

void addCaption(Node* button, const std::string& text, int zOrder) {
    Label* caption = Label::createWithSystemFont(text, kFont, kButtonFontSize);
    caption->setTextColor(kButtonTextColor);
    const engine::Size& size = button->getContentSize();
    // The position is in the button's own space, so a button of 200 by 80 has its caption at 100,
    // 40.
    caption->setPosition(size.width / 2, size.height / 2);
    button->addChild(caption, zOrder);
}

// The picture's name comes from the Java side: only a plain name inside the writable directory is used.
bool isUsablePictureName(const std::string& picture) {
    // An empty name is the ordinary case of no picture, so it returns before the log line meant
    // for refused names.
    if (picture.empty()) return false;
    if (engine::FileUtils::isPlainFileName(picture)) return true;
    engine::log("DialogueTipForAndroid: promo picture name refused: '%s'", picture.c_str());
    return false;
}

}  // namespace

DialogueTipForAndroid* DialogueTipForAndroid::addTip(const std::string& picture, const std::string& link) {
    engine::Engine& engine = engine::Engine::getInstance();
    if (engine.isReplacingScene()) {
        engine::log("DialogueTipForAndroid in replacing");
        return nullptr;
    }
    engine::Scene* scene = engine.getRunningScene();
    if (scene == nullptr) return nullptr;
    // A hidden dialog stays in the scene, so the next call shows it again with its old picture and
    // link and ignores the new arguments.
    if (Node* open = scene->getChildByTag(kDialogTag)) {
        open->setVisible(!open->isVisible());
        return nullptr;
    }
    engine::log("DialogueTipForAndroid Create");
    DialogueTipForAndroid* dialog =
        engine::initAndAutorelease(new (std::nothrow) DialogueTipForAndroid(), picture, link);
    if (dialog == nullptr) return nullptr;
    // The number is passed twice, as z-order to lie above lower siblings and as the tag by which
    // the lookup above finds the dialog again.
    scene->addChild(dialog, kDialogTag, kDialogTag);
    return dialog;
}

bool DialogueTipForAndroid::init(const std::string& picture, const std::string& link) {
    if (!engine::Layer::init()) return false;
    // These fields are set before the helpers run, because makeShade, makeButtonBar and both
    // layouts read _winSize, makeButtonBar reads the captions and placeWithPicture the frame
    // colour.
    _winSize = engine::Engine::getInstance().getWinSize();
    _titleText = "EXIT THE GAME?";
    _yesText = "YES";
    _noText = "NO";
    _moreText = "MORE";
    _frameColor = randomFrameColor();
    _linkUrl = link;

    // The shade goes in first, so that the bar and title, added later at the same z-order, lie
    // over it.
    Node* shade = makeShade();
    Node* pictureView = makePicture(picture);
    Node* bar = makeButtonBar();
    Label* title = Label::createWithSystemFont(_titleText, kFont, kTitleFontSize);
    title->setTextColor(Color3B::WHITE);
    addChild(title);
    // An empty or refused name gives no picture, and the dialog then has neither frame nor pop.
    if (pictureView == nullptr) {
        placeWithoutPicture(title, bar);
    } else {
        placeWithPicture(pictureView, title, bar);
    }
    // The anchor is the shade's middle and its size is the window's, so this position makes it
    // cover the window exactly.
    shade->setPosition(_winSize.width / 2, _winSize.height / 2);
    return true;
}

Node* DialogueTipForAndroid::makeShade() {
    engine::Layout* shade = engine::Layout::create();
    addChild(shade);
    shade->setBackgroundColor(Color3B::BLACK);
    shade->setBackgroundColorOpacity(kShadeOpacity);
    shade->setAnchorPoint(Vec2(0.5f, 0.5f));
    shade->setBackgroundColorType(engine::Layout::BackgroundColorType::Solid);
    // Swallows every touch, so the table underneath does not react while the dialog is up.
    shade->setTouchEnabled(true);
    shade->setContentSize(_winSize);
    return shade;
}

Node* DialogueTipForAndroid::makePicture(const std::string& picture) {
    if (!isUsablePictureName(picture)) return nullptr;
    engine::log("file is exist");
    ImageView* view = ImageView::create(engine::FileUtils::getWritablePath() + picture);
    view->setTouchEnabled(true);
    view->addTouchEventListener(
        [this](engine::Ref* sender, TouchEventType type) { event_touchPic(sender, type); });
    return view;
}

Node* DialogueTipForAndroid::makeButtonBar() {
    engine::Layout* bar = engine::Layout::create();
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(bar);
    // The listeners hold a plain pointer to the dialog; the buttons are its descendants and are
    // normally released with it.
    ImageView* yes = makeButton([this](engine::Ref* s, TouchEventType t) { event_OK(s, t); });
    ImageView* no = makeButton([this](engine::Ref* s, TouchEventType t) { event_Cancel(s, t); });
    ImageView* more = makeButton([this](engine::Ref* s, TouchEventType t) { event_More(s, t); });
    bar->addChild(yes);
    bar->addChild(no);
    bar->addChild(more);

    // The three buttons share one picture, so the width of one serves for all.
    float buttonWidth = yes->getContentSize().width;
    bar->setContentSize(engine::Size(_winSize.width, yes->getContentSize().height));
    float middleY = bar->getContentSize().height / 2;
    // NO takes the middle and the others stand one width plus the gap to either side: with a bar
    // 1080 wide and buttons 200 wide, NO is at 540, YES at 325 and MORE at 755.
    no->setPosition(bar->getContentSize().width / 2, middleY);
    yes->setPosition(no->getPositionX() - buttonWidth - kButtonGap, middleY);
    more->setPosition(no->getPositionX() + buttonWidth + kButtonGap, middleY);

    addCaption(yes, _yesText, kButtonTextZOrder);
    addCaption(no, _noText, kButtonTextZOrder);
    addCaption(more, _moreText, 0);
    return bar;
}

void DialogueTipForAndroid::placeWithoutPicture(Node* title, Node* bar) {
    float centreX = _winSize.width / 2;
    float centreY = _winSize.height / 2;
    title->setPosition(centreX, centreY + title->getContentSize().height / 2 + kCentreLineGap);
    // The position is the bar's middle, hence the half height: with centreY 960 and a bar 80 high
    // it is 960 - 40 - 20 = 900, which leaves the top edge 20 below the centre.
    bar->setPosition(centreX, centreY - bar->getContentSize().height / 2 - kCentreLineGap);
}

void DialogueTipForAndroid::placeWithPicture(Node* picture, Node* title, Node* bar) {
    ImageView* frame = ImageView::create(kFrameImage);
    frame->setPosition(_winSize.width / 2, _winSize.height / 2 + kFrameRise);
    frame->setColor(_frameColor);
    const engine::Size& frameSize = frame->getContentSize();
    // Placed in the frame's space and added as its child, the picture shares the frame's middle
    // and scales with it during the pop.
    picture->setPosition(frameSize.width / 2, frameSize.height / 2);
    picture->setScale(kPictureScale);
    // Behind the frame's own picture, which borders it.
    frame->addChild(picture, kPictureZOrder);
    // picOutAct runs later and looks the frame up by this tag.
    frame->setTag(kFrameTag);
    addChild(frame);

    // Title and bar are stacked on the frame's edges: in a window 1920 high a frame of 600 has its
    // middle at 1000, a title 70 high goes to 1335, touching the frame, and a bar 80 high to 640,
    // 20 clear of it.
    float centreX = _winSize.width / 2;
    float frameY = frame->getPositionY();
    title->setPosition(centreX, frameY + frameSize.height / 2 + title->getContentSize().height / 2);
    bar->setPosition(centreX,
                     frameY - frameSize.height / 2 - bar->getContentSize().height / 2 - kCentreLineGap);

    // The frame pops in a moment after the dialog appears.
    frame->setVisible(false);
    scheduleOnce([this](float elapsed) { picOutAct(elapsed); }, "picOutAct", kPopInDelay);
}

void DialogueTipForAndroid::picOutAct(float) {
    Node* frame = getChildByTag(kFrameTag);
    if (frame == nullptr) return;
    // The scale drops to zero before the frame is made visible, so it does not flash at full size;
    // it then overshoots to 1.1 and settles at 1.
    frame->setScale(0);
    frame->setVisible(true);
    frame->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)));
}

// This gives up the scene's reference and may destroy the dialog, so no member may be used
// afterwards.
void DialogueTipForAndroid::removedialogue(float) { removeFromParentAndCleanup(true); }

void DialogueTipForAndroid::event_OK(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Destroys the running scene, this dialog with it: nothing may follow.
    engine::Engine::getInstance().end();
}

void DialogueTipForAndroid::event_Cancel(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Removal waits for the scheduler, because removing the dialog here could destroy the button
    // whose touch listener is still running. closeByKey takes the same path.
    scheduleOnce([this](float elapsed) { removedialogue(elapsed); }, "removedialogue", kRemoveDelay);
}

// The dialog stays open after this call, as it does after a touch on the picture.
void DialogueTipForAndroid::event_More(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    BridgeAd::gotoMore();
}

void DialogueTipForAndroid::event_touchPic(engine::Ref*, TouchEventType type) {
    // The picture acts as soon as the finger goes down.
    if (type != TouchEventType::Began) return;
    // The link comes from the Java side: only web links are handed to the system.
    if (!engine::Device::isOpenableURL(_linkUrl)) {
        engine::log("DialogueTipForAndroid: promo link refused: '%s'", _linkUrl.c_str());
        return;
    }
    engine::Device::openURL(_linkUrl);
}
