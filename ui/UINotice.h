// A small notice on the table: one line of text on a dark band, centred at a
// point, over the cards but taking no touch, so play goes on under it. It
// stays until it is hidden; showing another text replaces the line. The
// scene graph owns it (its parent retains it).
#pragma once

#include <string>

#include "engine/ui/Layout.h"

namespace engine {
class Label;
}

class UINotice : public engine::Layout {
  public:
    // The notice, autoreleased and hidden; null when it cannot be built.
    static UINotice* create();
    bool init() override;
    const char* typeName() const override { return "UINotice"; }

    // Shows `text` (the band fits it); an empty text hides the notice.
    void showText(const std::string& text);
    const std::string& shownText() const;

  private:
    UINotice() = default;

    engine::Label* _label = nullptr;
};
