// Filling a dialog's widgets with the interface texts of the device language
// (JsonManager's text table), by widget tag.
#pragma once

namespace engine {
class Node;
}

// A widget of a dialog's panel and the id of the text it shows.
struct TextOfWidget {
    int tag;
    int textId;
};

// The text widget (or titled button) with this tag below `panel` shows text `textId`;
// a missing widget is left alone.
void setTextWithID(engine::Node* panel, int tag, int textId);
void setTextWithID(engine::Node* panel, const TextOfWidget& widget);
