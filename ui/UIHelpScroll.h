// The help dialog's text area: a clipping window over a taller column of
// text that follows the finger up and down, with a thin bar showing which
// part is in view. It keeps plain pointers into the dialog's layout (the
// dialog owns them and outlives this object, which is one of its members).
#pragma once

namespace engine {
class Layout;
class Node;
}  // namespace engine

class UIHelpScroll {
  public:
    // `area` clips and takes the drags, `content` (a child of it, anchor (0, 0))
    // holds the text, `bar` (a child of it, may be null) marks the part in view.
    // Shows the top of the content; call again whenever the content's height changes.
    void attach(engine::Layout* area, engine::Node* content, engine::Node* bar);

    // How far the content is scrolled up from its top, 0..getMaxOffset().
    float getOffset() const { return _offset; }
    float getMaxOffset() const;
    void scrollTo(float offset);
    // The keys and the wheel: lines of kLineStep points (positive: further
    // down the text), pages of the area's height less a line, or an end.
    static constexpr float kLineStep = 40;
    void scrollLines(float lines) { scrollTo(_offset + lines * kLineStep); }
    void scrollPages(int pages);
    void scrollToEnd(bool bottom) { scrollTo(bottom ? getMaxOffset() : 0); }

  private:
    void onDrag(bool began);
    void placeBar();

    engine::Layout* _area = nullptr;
    engine::Node* _content = nullptr;
    engine::Node* _bar = nullptr;
    float _offset = 0;
    float _dragStartOffset = 0;
};
