// The frame of the game's modal dialogs: a full-window layer with a dark shade
// that keeps touches away from everything below, a pop when it opens, a
// shrink and removal when it closes, and closing by a tap outside its panel.
// The running scene owns a dialog once it is added; a dialog is never reused.
//
// How a dialog builds on it:
//
//   class UIFoo : public UIBaseLayer {
//     public:
//       static UIFoo* create() { return engine::initAndAutorelease(new (std::nothrow) UIFoo()); }
//       bool init() override {
//           if (!UIBaseLayer::init()) return false;      // shade made, _winSize set
//           removeShade();                               // only over another dialog
//           if (!loadLayout("ui_file/ui_foo.csb")) return false;  // root centred, _panel found
//           ... find widgets by tag inside _panel, texts, handlers ...
//           createBeginAni();
//           createTouchClose();                          // closing by a tap outside _panel
//           return true;
//       }
//   };
//
// The factory yields null when init fails. The opener adds the dialog to the
// running scene with its tag, unless a child with that tag is already there.
// A button that closes calls createCloseAni() (or is wired to onCloseEvt);
// every way of closing ends in close(), which runs the close callback once.
// A subclass overriding close() calls UIBaseLayer::close().
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class Layout;
}  // namespace engine

class UIBaseLayer : public engine::Layer {
  public:
    static constexpr int kShadeTag = 1001;
    static constexpr int kPanelTag = 1001;
    static constexpr int kAnimationTag = 1001;
    static constexpr int kTouchCloseZOrder = 100;
    static constexpr uint8_t kShadeOpacity = 180;
    // Every dialog's layout gives its close (or back) button this tag.
    static constexpr int kCloseButtonTag = 2001;

    using CloseCallback = std::function<void()>;

    bool init() override;
    ~UIBaseLayer() override;

    // A close button may be wired to it: closes when the touch ends.
    virtual void onCloseEvt(engine::Ref* sender, engine::TouchEventType type);
    // Runs the close callback (once), then removes the dialog with clean-up.
    virtual void close();
    // The pop: the panel grows from 0.1 past its size and settles (tag 1001).
    virtual void createBeginAni();
    // The shrink, then close(); ignored while an open or close animation runs.
    virtual void createCloseAni();
    // Escape: what the dialog's close button does.
    virtual void closeByKey() { createCloseAni(); }

    // The shade stops dimming (for a dialog over a dialog) but still swallows touches.
    void removeShade();
    // A tap that ends outside the panel closes the dialog.
    void createTouchClose();
    // Called by close(), whichever way the dialog was closed; replaces an earlier one.
    void addCloseCallback(const CloseCallback& callback) { _closeCallback = callback; }

    engine::Node* getPanel() const { return _panel; }

    // Adds a new Dialog to the running scene under Dialog::kDialogTag, unless
    // one is open there already: a dialog is never opened twice. The dialog
    // added, or null.
    template <typename Dialog>
    static Dialog* openOnce(int zOrder = 0) {
        engine::Node* scene = sceneWithout(Dialog::kDialogTag);
        Dialog* dialog = scene ? Dialog::create() : nullptr;
        if (dialog) scene->addChild(dialog, zOrder, Dialog::kDialogTag);
        return dialog;
    }
    const char* typeName() const override { return "UIBaseLayer"; }

  protected:
    UIBaseLayer() = default;

    // Loads the layout file (e.g. "ui_file/ui_foo.csb"), places its root at the
    // window centre above the shade and finds _panel (the root's tag-1001 child).
    // Null when the file does not load or has no panel (one log line).
    engine::Node* loadLayout(const std::string& file);
    // _panel's tag-`tag` widget (searched depth first), or null.
    engine::Node* findInPanel(int tag) const;
    // Wires the panel's close button to onCloseEvt; the button, or null when the layout has none.
    engine::Button* wireCloseButton();

    engine::Size _winSize;
    engine::Node* _panel = nullptr;    // owned by the loaded layout, a child of this dialog
    engine::Layout* _shade = nullptr;  // a child of this dialog

  private:
    // The running scene when it has no child with this tag, else null.
    static engine::Node* sceneWithout(int tag);
    void onTouchCloseEvt(engine::Ref* sender, engine::TouchEventType type);
    void blockTouches();

    CloseCallback _closeCallback;
    bool _closed = false;
};
