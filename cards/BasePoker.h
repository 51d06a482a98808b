// The common base of everything that holds a place in a pile: a playing card
// (Poker) and an empty pile slot (EmptyPoker). It is the card record and its
// scene node in one: identity (id, suit, rank), face-up state, the slot index
// of its pile and the two links of the pile chain. The scene graph owns every
// BasePoker; _prePoker and _nextPoker are plain, non-owning links that the
// table rewrites on every move.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/ui/Layout.h"
#include "model/CardIds.h"

class BasePoker : public engine::Layout {
  public:
    // Suit of a card; slots keep None.
    enum Type : int { Heart = 0, Diamond = 1, Spade = 2, Club = 3, None = 4 };

    // Slot indexes of the piles (what _rowPosition holds).
    static constexpr int kStockSlot = cardids::kStockSlot;
    static constexpr int kWasteSlot = cardids::kWasteSlot;
    static constexpr int kFirstFoundationSlot = cardids::kFirstFoundationSlot;
    static constexpr int kLastFoundationSlot = cardids::kLastFoundationSlot;
    static constexpr int kFirstTableauSlot = cardids::kFirstTableauSlot;
    static constexpr int kLastTableauSlot = cardids::kLastTableauSlot;
    static constexpr int kSlotCount = cardids::kSlotCount;
    static constexpr int kCardCount = cardids::kCardCount;
    // The action tag of a card's jitter or turn-over animation (one at a time).
    static constexpr int kCardAnimationTag = 1001;

    static bool isTableauSlot(int slot) { return slot >= kFirstTableauSlot && slot <= kLastTableauSlot; }
    static bool isFoundationSlot(int slot) {
        return slot >= kFirstFoundationSlot && slot <= kLastFoundationSlot;
    }

    // --- comparisons (slot order of the virtuals is part of the contract) ---
    // True when the two are of opposite colour; a slot never matches.
    virtual bool compareType(BasePoker* poker);
    // True when poker's rank is exactly this rank + 1.
    virtual bool compareOrder(BasePoker* poker);
    // True when both have the same suit (two slots compare equal too).
    virtual bool isSameType(BasePoker* poker);
    // Face up or down; Poker swaps the picture and keeps the face-up count.
    virtual void setShowing(bool showing);
    // At touch begin: records the grab offset and, when allowed, the return point.
    virtual void setDelta();
    // Moves only this object, never the cards lying on it.
    virtual void setLocation(const engine::Vec2& position);
    // Re-reads the chosen card back.
    virtual void updateBackground();

    // --- node overrides: Poker cascades them up a tableau pile ---------------
    void setZOrder(int zOrder) override;
    void setScale(float scale) override;
    using engine::Layout::setScale;
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;

    // --- accessors ----------------------------------------------------------
    int getID() const { return _id; }
    Type getType() const { return _type; }
    int getNumber() const { return _number; }
    int getRowPosition() const { return _rowPosition; }
    bool isShowing() const { return _showing; }
    const engine::Vec2& getDelta() const { return _delta; }
    const engine::Vec2& getStartPostion() const { return _startPostion; }
    void setStartPostion(const engine::Vec2& position) { _startPostion = position; }
    bool isMoving() const { return _moving; }
    void setMoving(bool moving) { _moving = moving; }
    BasePoker* getPrePoker() const { return _prePoker; }
    void setPrePoker(BasePoker* poker) { _prePoker = poker; }
    BasePoker* getNextPoker() const { return _nextPoker; }
    void setNextPoker(BasePoker* poker) { _nextPoker = poker; }
    bool isEmptyPoker() const { return _isEmptyPoker; }
    const std::string& getFaceName() const { return _faceName; }
    const std::string& getBackName() const { return _backName; }
    const engine::Vec2& getShowDelta() const { return _showDelta; }
    const engine::Vec2& getHideDelta() const { return _hideDelta; }

    // --- chain operations -----------------------------------------------------
    // Sets the slot index on this object and every card above it.
    void setRowPosition(int rowPosition);
    // The top card of the chain above this object; null when nothing lies on it.
    BasePoker* getLastPoker() const;
    // The bottom of the chain below this object; null when nothing lies below.
    BasePoker* getFormerPoker() const;
    // The steps to the next card: (0, showY) when face up, (0, hideY) when face down.
    void setFollowDelta(float showY, float hideY);

    // Debug: "========poker:<suit symbol><rank>=======".
    void printfPokerNumber() const;
    // The text printfPokerNumber writes between the colon and the trailing '='s.
    std::string pokerText() const;

  protected:
    BasePoker() = default;

    // The node's own setters, for overrides that must not cascade.
    void setOwnPosition(const engine::Vec2& position) { engine::Layout::setPosition(position); }
    void setOwnZOrder(int zOrder) { engine::Layout::setZOrder(zOrder); }
    void setOwnScale(float scale) { engine::Layout::setScale(scale); }

    int _id = -1;
    Type _type = None;
    int _number = -1;
    int _rowPosition = 0;
    std::string _faceName;
    std::string _backName;
    bool _showing = false;
    engine::Vec2 _delta;
    engine::Vec2 _startPostion;
    BasePoker* _prePoker = nullptr;
    BasePoker* _nextPoker = nullptr;
    bool _moving = false;
    engine::Vec2 _showDelta;
    engine::Vec2 _hideDelta;
    bool _isEmptyPoker = false;
};
