// Playing with the keyboard: a focus the arrow keys move over the piles
// (stock, waste, foundations, columns) and up and down the face-up cards of
// a column. Enter or Space taps the focused card; M picks it up with the run
// lying on it, the arrows then carry it from pile to pile and Enter drops it
// there. All of it is touches through the engine's dispatcher (Gestures.h),
// played by the table's own touch code, so every mask and rule a finger
// meets holds: a refused drop flies back as a refused drag does.
//
// The focus shows as a ring the table draws beneath its cards, just outside
// the focused card (and the run on it), so it never covers a card's index.
// The first key shows it where it was; the first mouse click hides it.
//
// A child of the table, which owns it; it keeps card ids and plain pointers
// into the table.
#pragma once

#include "engine/scene/Node.h"

class BasePoker;
class MainScene;

namespace engine {
class Layout;
class Widget;
}  // namespace engine

class KeyboardPlay : public engine::Node {
  public:
    enum class Direction { Left, Right, Up, Down };

    static KeyboardPlay* create(MainScene* table);
    bool init() override;
    const char* typeName() const override { return "KeyboardPlay"; }

    void move(Direction direction);
    // Enter or Space: a tap on the focused card, or the drop of the card picked up.
    void activate();
    // M: picks up the focused face-up card, or drops the one picked up.
    void pickUp();
    // Escape: the card picked up flies back; false when none was.
    bool putBack();
    // The mouse takes over: a card picked up goes back, the ring goes.
    void hide();

    bool isShown() const { return _shown; }
    bool isHolding() const { return _held != nullptr; }
    // The pile with the focus (while a card is held: the pile it would be dropped on).
    int getFocusedSlot() const { return _held ? _target : _slot; }

  private:
    explicit KeyboardPlay(MainScene* table) : _table(table) {}

    // Keys play only on a running table nothing covers, and not during the mouse's touch.
    bool canPlay() const;
    // Shows the ring; false when it was already shown (the key then acts).
    bool showFirst();
    // The card the focus is on in its pile, -1 for the pile's empty slot.
    int focusedCard() const;
    // What a tap on the focus touches: the card, or the stock's empty slot (turns the
    // waste over); null for an empty foundation or column.
    engine::Widget* tapTarget() const;
    void moveFocus(Direction direction);
    void moveHeld(Direction direction);
    void drop();
    // The pile beside `slot` in its row, or in the other row nearest below or above.
    int pileBeside(int slot, Direction direction) const;
    // Where the held card's touch is when the card lies over pile `slot`.
    engine::Vec2 touchOver(int slot) const;
    // The ring follows the focused cards every frame while it shows.
    void follow();
    void placeRing(const engine::Rect& box);

    MainScene* _table;
    engine::Layout* _bars[4] = {};
    bool _shown = false;
    int _slot = 0;   // starts on the stock
    int _card = -1;  // a column's focused card; -1 its top
    // The card picked up, held by a touch begun at _grab, and the pile it is over.
    BasePoker* _held = nullptr;
    engine::Vec2 _grab;
    engine::Vec2 _heldStart;
    int _heldFrom = -1;
    int _target = -1;
};
