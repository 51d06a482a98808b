// The exit dialog: the game's answer to the Android back key. A full-window
// shade, "EXIT THE GAME?" with YES (end the game), NO (close) and MORE (the
// more-games page), and, when the Java side delivered one, a promo picture in
// a randomly coloured frame that opens its link as soon as it is touched.
// Built in code on the rendering thread; the running scene owns it (tag and
// z-order 999991). It keeps the picture and link it was built with.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class DialogueTipForAndroid : public engine::Layer {
  public:
    static constexpr int kDialogTag = 999991;
    static constexpr int kFrameTag = 1001;

    // Opens the dialog in the running scene, or toggles the one already open
    // (returning null); null too while the engine is replacing the scene.
    static DialogueTipForAndroid* addTip(const std::string& picture, const std::string& link);

    using engine::Layer::init;
    // `picture` is a file name in the writable directory ("" = no picture).
    bool init(const std::string& picture, const std::string& link);

    // Escape: as NO.
    void closeByKey() { event_Cancel(this, engine::TouchEventType::Ended); }

    void event_OK(engine::Ref* sender, engine::TouchEventType type);
    void event_Cancel(engine::Ref* sender, engine::TouchEventType type);
    void event_More(engine::Ref* sender, engine::TouchEventType type);
    void event_touchPic(engine::Ref* sender, engine::TouchEventType type);

    void picOutAct(float elapsed);
    void removedialogue(float elapsed);

    const engine::Color3B& getFrameColor() const { return _frameColor; }
    const std::string& getLinkUrl() const { return _linkUrl; }
    const char* typeName() const override { return "DialogueTipForAndroid"; }

  private:
    engine::Node* makeShade();
    engine::Node* makePicture(const std::string& picture);
    engine::Node* makeButtonBar();
    void placeWithoutPicture(engine::Node* title, engine::Node* bar);
    void placeWithPicture(engine::Node* picture, engine::Node* title, engine::Node* bar);

    std::string _titleText;
    std::string _yesText;
    std::string _noText;
    std::string _moreText;
    std::string _linkUrl;
    engine::Color3B _frameColor;
    engine::Size _winSize;
};
