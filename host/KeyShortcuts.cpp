/*
 * Handles keys in two steps: the first maps an SDL key and its modifiers to a shortcut without
 * looking at the game, the second acts on the running scene and table. Escape and Backspace are
 * dealt with first, then undo, redo, hint and start panel, and the remaining keys go to the dialog
 * on top or, without one, to the table's keyboard play. Wheel and pointer presses skip the
 * shortcut map.
 */
#include "host/KeyShortcuts.h"

#include "bridge/DesktopBridge.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "table/KeyboardPlay.h"
#include "table/MainScene.h"
#include "ui/DialogKeys.h"

namespace host {

namespace {

// Letters are shortcuts only alone or with Shift: Ctrl+H or Alt+N belong to someone else.
constexpr Uint16 kCommandModifiers = KMOD_CTRL | KMOD_ALT | KMOD_GUI;

// Shift is not among the command modifiers, so Shift+H still gives the hint while Ctrl+H gives
// None.
Shortcut letter(Shortcut shortcut, Uint16 mod) {
    return (mod & kCommandModifiers) ? Shortcut::None : shortcut;
}

// Ctrl with Shift or not, and nothing else.
Shortcut control(Shortcut plain, Shortcut shifted, Uint16 mod) {
    // KMOD_CTRL holds the bits of both Ctrl keys, so any overlap counts and either key will do.
    // Lock keys such as Caps Lock are not looked at and don't get in the way.
    if (!(mod & KMOD_CTRL) || (mod & (KMOD_ALT | KMOD_GUI))) return Shortcut::None;
    return (mod & KMOD_SHIFT) ? shifted : plain;
}

bool scrolls(Shortcut shortcut) {
    return shortcut == Shortcut::Up || shortcut == Shortcut::Down || shortcut == Shortcut::PageUp ||
           shortcut == Shortcut::PageDown || shortcut == Shortcut::Home || shortcut == Shortcut::End;
}

// Meant for shortcuts that scrolls() accepts: End has no case of its own and comes out of the
// default, as would anything else.
dialogkeys::Scroll scrollOf(Shortcut shortcut) {
    switch (shortcut) {
        case Shortcut::Up:
            return dialogkeys::Scroll::LineUp;
        case Shortcut::Down:
            return dialogkeys::Scroll::LineDown;
        case Shortcut::PageUp:
            return dialogkeys::Scroll::PageUp;
        case Shortcut::PageDown:
            return dialogkeys::Scroll::PageDown;
        case Shortcut::Home:
            return dialogkeys::Scroll::Top;
        default:
            return dialogkeys::Scroll::Bottom;
    }
}

// Called with the four arrows only; Down is the default.
KeyboardPlay::Direction directionOf(Shortcut shortcut) {
    switch (shortcut) {
        case Shortcut::Left:
            return KeyboardPlay::Direction::Left;
        case Shortcut::Right:
            return KeyboardPlay::Direction::Right;
        case Shortcut::Up:
            return KeyboardPlay::Direction::Up;
        default:
            return KeyboardPlay::Direction::Down;
    }
}

// Escape: a card picked up goes back, else the dialog on top closes, else the
// start panel, else it is the back key.
void closeOrBack(engine::Scene* scene, MainScene* table) {
    // Each step that reports success ends the call, so one Escape undoes one thing. With a card
    // held while a dialog is open, the first press puts the card back and the next closes the
    // dialog.
    if (table && table->getKeyboardPlay()->putBack()) return;
    if (dialogkeys::closeTopmost(scene)) return;
    if (table && table->closeStartPanel()) return;
    bridge::DesktopBridge::deliverBackKey();
}

void playOrScroll(Shortcut shortcut, engine::Scene* scene, MainScene* table) {
    // An open dialog takes every key that gets here. Those that don't scroll, such as Enter or
    // Left, are dropped, so the table underneath doesn't react.
    if (dialogkeys::topmost(scene)) {
        if (scrolls(shortcut)) dialogkeys::scrollTopmost(scene, scrollOf(shortcut));
        return;
    }
    if (!table) return;
    switch (shortcut) {
        case Shortcut::Left:
        case Shortcut::Right:
        case Shortcut::Up:
        case Shortcut::Down:
            table->getKeyboardPlay()->move(directionOf(shortcut));
            break;
        case Shortcut::Activate:
            table->getKeyboardPlay()->activate();
            break;
        case Shortcut::PickUp:
            table->getKeyboardPlay()->pickUp();
            break;
        // Page Up, Page Down, Home and End mean something only to a dialog's text, so on the bare
        // table they do nothing.
        default:
            break;
    }
}

}  // namespace

Shortcut shortcutFor(const SDL_Keysym& key) {
    // The keycode follows the keyboard layout but not Shift, so Shift+Z still arrives as SDLK_z
    // and the modifiers alone tell undo from redo. Keys returned without letter() or control()
    // work under any modifier.
    switch (key.sym) {
        case SDLK_ESCAPE:
            return Shortcut::CloseOrBack;
        case SDLK_BACKSPACE:
            return Shortcut::Back;
        case SDLK_z:
            return control(Shortcut::Undo, Shortcut::Redo, key.mod);
        case SDLK_y:
            // Ctrl+Shift+Y is given None, so it does nothing.
            return control(Shortcut::Redo, Shortcut::None, key.mod);
        case SDLK_h:
            return letter(Shortcut::Hint, key.mod);
        case SDLK_n:
            return letter(Shortcut::StartPanel, key.mod);
        case SDLK_m:
            return letter(Shortcut::PickUp, key.mod);
        case SDLK_F11:
            return Shortcut::FullScreen;
        case SDLK_LEFT:
            return Shortcut::Left;
        case SDLK_RIGHT:
            return Shortcut::Right;
        case SDLK_UP:
            return Shortcut::Up;
        case SDLK_DOWN:
            return Shortcut::Down;
        case SDLK_PAGEUP:
            return Shortcut::PageUp;
        case SDLK_PAGEDOWN:
            return Shortcut::PageDown;
        case SDLK_HOME:
            return Shortcut::Home;
        case SDLK_END:
            return Shortcut::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            // Goes through letter() too, so Alt+Enter or Ctrl+Space does not play a card.
            return letter(Shortcut::Activate, key.mod);
        default:
            return Shortcut::None;
    }
}

bool repeatsWhenHeld(Shortcut shortcut) {
    switch (shortcut) {
        case Shortcut::Left:
        case Shortcut::Right:
        case Shortcut::Up:
        case Shortcut::Down:
        case Shortcut::PageUp:
        case Shortcut::PageDown:
            return true;
        default:
            return false;
    }
}

void deliverToGame(Shortcut shortcut) {
    engine::Scene* scene = engine::Engine::getInstance().getRunningScene();
    // Can be null, so each use below tests it. Escape and Backspace still have an effect without a
    // table.
    MainScene* table = MainScene::getRunningTable();
    if (shortcut == Shortcut::Back) {
        // Unlike Escape, Backspace does not stop after putting a card back: the back key is
        // delivered either way.
        if (table) table->getKeyboardPlay()->putBack();
        // As on Android: from another thread, through the bridge.
        bridge::DesktopBridge::deliverBackKey();
        return;
    }
    if (shortcut == Shortcut::CloseOrBack) {
        closeOrBack(scene, table);
        return;
    }
    // While a card is picked up, only the keys that carry it, drop it or put it back count.
    const bool holding = table && table->getKeyboardPlay()->isHolding();
    switch (shortcut) {
        case Shortcut::Undo:
            if (table && !holding) table->pressToolbarButton(MainScene::ToolbarButton::Undo);
            break;
        case Shortcut::Redo:
            if (table && !holding) table->redo();
            break;
        case Shortcut::Hint:
            if (table && !holding) table->pressToolbarButton(MainScene::ToolbarButton::Hint);
            break;
        case Shortcut::StartPanel:
            if (table && !holding) table->pressToolbarButton(MainScene::ToolbarButton::Start);
            break;
        case Shortcut::None:
        // Full screen is for the window to handle, so here it is ignored like None.
        case Shortcut::FullScreen:
            break;
        default:
            playOrScroll(shortcut, scene, table);
            break;
    }
}

void deliverWheel(float notches) {
    dialogkeys::wheelTopmost(engine::Engine::getInstance().getRunningScene(), notches);
}

void deliverPointerPress() {
    if (MainScene* table = MainScene::getRunningTable()) table->getKeyboardPlay()->hide();
}

}  // namespace host
