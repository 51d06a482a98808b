#include "host/KeyShortcuts.h"

#include "bridge/DesktopBridge.h"
#include "table/MainScene.h"

namespace host {

namespace {

// Letters are shortcuts only alone or with Shift: Ctrl+H or Alt+N belong to someone else.
constexpr Uint16 kCommandModifiers = KMOD_CTRL | KMOD_ALT | KMOD_GUI;

}  // namespace

Shortcut shortcutFor(const SDL_Keysym& key) {
    const bool command = (key.mod & kCommandModifiers) != 0;
    const bool controlOnly = (key.mod & KMOD_CTRL) && !(key.mod & (KMOD_ALT | KMOD_GUI | KMOD_SHIFT));
    switch (key.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
            return Shortcut::Back;
        case SDLK_z:
            return controlOnly ? Shortcut::Undo : Shortcut::None;
        case SDLK_h:
            return command ? Shortcut::None : Shortcut::Hint;
        case SDLK_n:
            return command ? Shortcut::None : Shortcut::StartPanel;
        case SDLK_F11:
            return Shortcut::FullScreen;
        default:
            return Shortcut::None;
    }
}

void deliverToGame(Shortcut shortcut) {
    if (shortcut == Shortcut::Back) {
        // As on Android: from another thread, through the bridge.
        bridge::DesktopBridge::deliverBackKey();
        return;
    }
    MainScene* table = MainScene::getRunningTable();
    if (!table) return;
    switch (shortcut) {
        case Shortcut::Undo:
            table->pressToolbarButton(MainScene::ToolbarButton::Undo);
            break;
        case Shortcut::Hint:
            table->pressToolbarButton(MainScene::ToolbarButton::Hint);
            break;
        case Shortcut::StartPanel:
            table->pressToolbarButton(MainScene::ToolbarButton::Start);
            break;
        default:
            break;
    }
}

}  // namespace host
