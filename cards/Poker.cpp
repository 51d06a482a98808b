/*
 * Gives a card its pictures, its face-up state and its movement within a pile. init starts the
 * card on its back, and setShowing later swaps the picture and keeps DataManager's count in step.
 * setPosition and setScale go on to _nextPoker while cascadesUp() holds, so one call on the lowest
 * card of a run carries the rest, whereas setLocation moves a single card.
 */
#include "cards/Poker.h"

#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/scene/DumpFields.h"

namespace {

// The picture of the card back the player chose.
std::string chosenBackName() {
    DataExterior* row = JsonManager::getInstance()->getExteriorWithID(
        DataManager::getInstance()->getPokerBgID(), DataManager::kDefaultPokerBgID);
    return row ? row->resources : std::string();
}

}  // namespace

Poker* Poker::create(int pokerId) { return engine::initAndAutorelease(new (std::nothrow) Poker(), pokerId); }

bool Poker::init(int pokerId) {
    if (!engine::Layout::init()) return false;
    _backName = chosenBackName();
    setAnchorPoint({0.5f, 0.5f});
    showPicture(_backName);
    // The suit numbers must match the Type enum: id 27 gives 27 / 13 = 2, Spade, and rank 27 % 13
    // + 1 = 2.
    _type = static_cast<Type>(cardids::suitOf(pokerId));
    _number = cardids::rankOf(pokerId);
    _id = pokerId;
    _faceName = JsonManager::getInstance()->getPokerResource(pokerId);
    setTouchEnabled(false);
    return true;
}

void Poker::showPicture(const std::string& file) {
    setBackgroundImage(file);
    // Read after the picture is set, so the size follows the side now shown.
    setContentSize(getBackgroundImageTextureSize());
}

void Poker::setShowing(bool showing) {
    // Without this return, a repeated call would count the same card twice.
    if (showing == _showing) return;
    if (showing) {
        showPicture(_faceName);
        DataManager::getInstance()->addShowingNumber();
    } else {
        showPicture(_backName);
        DataManager::getInstance()->reduceShowingNumber();
    }
    _showing = showing;
}

void Poker::setDelta() {
    engine::Vec2 touch = getTouchBeganPosition();
    // getPosition() is in the parent's space, so the touch must be too before the two are
    // subtracted.
    if (getParent()) touch = getParent()->convertToNodeSpace(touch);
    _delta = touch - getPosition();
    // A card grabbed mid-jitter keeps the return point it had before the jitter.
    if (getNumberOfRunningActionsByTag(kCardAnimationTag) == 0) _startPostion = getPosition();
}

void Poker::updateBackground() {
    _backName = chosenBackName();
    // A face-up card keeps its face; the new back appears when it is next turned down.
    if (!_showing) showPicture(_backName);
}

void Poker::setLocation(const engine::Vec2& position) { setOwnPosition(position); }

void Poker::setZOrder(int zOrder) {
    // Bottom card first, so each card above is re-stacked after the one below it.
    setOwnZOrder(zOrder);
    if (_nextPoker) _nextPoker->setZOrder(zOrder);
}

void Poker::setScale(float scale) {
    setOwnScale(scale);
    if (cascadesUp()) _nextPoker->setScale(scale);
}

void Poker::setPosition(const engine::Vec2& position) {
    setOwnPosition(position);
    // Each card adds its own step: from (100, 400) with steps of (0, -30), the next two land at
    // (100, 370) and (100, 340).
    if (cascadesUp()) _nextPoker->setPosition(position + followDelta());
}

void Poker::setPosition(float x, float y) {
    setOwnPosition({x, y});
    if (cascadesUp()) {
        engine::Vec2 delta = followDelta();
        _nextPoker->setPosition(x + delta.x, y + delta.y);
    }
}

void Poker::writeDumpFields(engine::DumpFields& fields) const {
    fields.addInt("card", _id);
    fields.addBool("showing", _showing);
    fields.addInt("slot", _rowPosition);
}
