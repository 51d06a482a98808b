// One playing card on the table: shows its face or its back as its background
// picture (content size = picture size) and carries the pile behaviour the
// table relies on: in a tableau column, moving, re-ordering or scaling a card
// carries every card lying on it along, each offset by the step of the card
// below. Made face down and untouchable; owned by the scene graph.
#pragma once

#include "cards/BasePoker.h"

class Poker : public BasePoker {
  public:
    // Autoreleased card for id 0..51; null when the widget cannot be initialised.
    static Poker* create(int pokerId);
    virtual bool init(int pokerId);
    using BasePoker::init;

    void setShowing(bool showing) override;
    void setDelta() override;
    void setLocation(const engine::Vec2& position) override;
    void updateBackground() override;

    void setZOrder(int zOrder) override;
    void setScale(float scale) override;
    using BasePoker::setScale;
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;

    const char* typeName() const override { return "Poker"; }
    void writeDumpFields(engine::DumpFields& fields) const override;

  protected:
    Poker() = default;

  private:
    // The offset of the card lying on this one, by this card's face.
    engine::Vec2 followDelta() const { return _showing ? _showDelta : _hideDelta; }
    // Only a tableau column cascades positions and scale.
    bool cascadesUp() const { return _nextPoker != nullptr && isTableauSlot(_rowPosition); }
    void showPicture(const std::string& file);
};
