// The base of a pile: an invisible-to-play slot that shows the pile's outline
// picture (content size = picture size) and is the bottom of the pile's
// chain. The waste slot's picture is fully transparent but keeps its size.
// Only the stock slot is ever touchable (while the stock is empty). Created
// once with the table; owned by the scene graph.
#pragma once

#include "cards/BasePoker.h"

class EmptyPoker : public BasePoker {
  public:
    // Autoreleased slot for slot index 0..12; null when the widget cannot be initialised.
    static EmptyPoker* create(int slot);
    virtual bool init(int slot);
    using BasePoker::init;

    // Sets its own z-order and passes it to the card lying on it (which cascades up).
    void setZOrder(int zOrder) override;
    // A slot moves alone: nothing cascades from it.
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;

    const char* typeName() const override { return "EmptyPoker"; }
    void writeDumpFields(engine::DumpFields& fields) const override;

  protected:
    EmptyPoker() = default;

  private:
    // The outline picture of a slot index: stock/waste, foundation or tableau.
    static std::string outlineFor(int slot);
};
