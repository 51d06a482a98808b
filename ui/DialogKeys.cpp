/*
 * Routes key and wheel input to whichever dialog lies on top of a scene. Every entry point looks
 * the dialog up afresh through the same search, so no state is kept between calls, and the bool
 * results tell the caller whether there was a dialog to act on.
 */
#include "ui/DialogKeys.h"

#include "engine/scene/Node.h"
#include "ui/DialogueTipForAndroid.h"
#include "ui/UIBaseLayer.h"
#include "ui/UIHelp.h"

namespace dialogkeys {

namespace {

// Null also when another dialog covers the help, so a covered text does not scroll.
UIHelpScroll* topmostHelpText(engine::Node* scene) {
    auto* help = dynamic_cast<UIHelp*>(topmost(scene));
    return help ? &help->getScroll() : nullptr;
}

}  // namespace

engine::Node* topmost(engine::Node* scene) {
    if (scene == nullptr) return nullptr;
    // Walked from the end, so of two visible dialogs the one sorted last wins.
    const auto children = scene->sortedChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        engine::Node* node = *child;
        // A second back key hides the exit dialog rather than closing it.
        if (!node->isVisible()) continue;
        if (dynamic_cast<UIBaseLayer*>(node) || dynamic_cast<DialogueTipForAndroid*>(node)) return node;
    }
    return nullptr;
}

bool closeTopmost(engine::Node* scene) {
    engine::Node* dialog = topmost(scene);
    // With no dialog open both casts of the null pointer yield null, and nothing is closed.
    if (auto* framed = dynamic_cast<UIBaseLayer*>(dialog)) {
        framed->closeByKey();
    } else if (auto* exit = dynamic_cast<DialogueTipForAndroid*>(dialog)) {
        exit->closeByKey();
    }
    // Compares the pointer without following it, so the answer holds even if closing has freed the
    // dialog.
    return dialog != nullptr;
}

bool scrollTopmost(engine::Node* scene, Scroll scroll) {
    UIHelpScroll* text = topmostHelpText(scene);
    if (text == nullptr) return false;
    switch (scroll) {
        case Scroll::LineUp:
            text->scrollLines(-1);
            break;
        case Scroll::LineDown:
            text->scrollLines(1);
            break;
        case Scroll::PageUp:
            text->scrollPages(-1);
            break;
        case Scroll::PageDown:
            text->scrollPages(1);
            break;
        case Scroll::Top:
            text->scrollToEnd(false);
            break;
        case Scroll::Bottom:
            text->scrollToEnd(true);
            break;
    }
    return true;
}

bool wheelTopmost(engine::Node* scene, float notches) {
    UIHelpScroll* text = topmostHelpText(scene);
    if (text == nullptr) return false;
    // The sign flips: 2 notches become -2 lines, the same direction as LineUp.
    text->scrollLines(-notches);
    return true;
}

}  // namespace dialogkeys
