/*
 * Finds a widget by tag and gives it a string from JsonManager's table, using the setter that fits
 * its runtime type; a null panel, a missing widget or one of another type is passed over.
 */
#include "ui/DialogTexts.h"

#include "data/JsonManager.h"
#include "engine/readers/LayoutReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void setTextWithID(engine::Node* panel, int tag, int textId) {
    engine::Node* widget = panel ? engine::findByTag(panel, tag) : nullptr;
    if (auto* text = dynamic_cast<engine::Text*>(widget)) {
        text->setString(JsonManager::getInstance()->getStringWithID(textId));
    } else if (auto* button = dynamic_cast<engine::Button*>(widget)) {
        button->setTitleText(JsonManager::getInstance()->getStringWithID(textId));
    }
}

void setTextWithID(engine::Node* panel, const TextOfWidget& widget) {
    setTextWithID(panel, widget.tag, widget.textId);
}
