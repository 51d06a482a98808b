/*
 * Builds the slot at the bottom of a pile, with an outline picture chosen by slot index. init
 * takes the content size from that picture, so the background has to be set before the size. A new
 * z-order is passed on to the card above, while a new position stays with the slot.
 */
#include "cards/EmptyPoker.h"

#include "data/JsonManager.h"
#include "engine/scene/DumpFields.h"

EmptyPoker* EmptyPoker::create(int slot) {
    return engine::initAndAutorelease(new (std::nothrow) EmptyPoker(), slot);
}

std::string EmptyPoker::outlineFor(int slot) {
    JsonManager* json = JsonManager::getInstance();
    if (slot == kStockSlot || slot == kWasteSlot) return json->getPokerDiBegan();
    // Slots 6 to 12 take the tableau outline here, which leaves 2 to 5 for the foundation one
    // below.
    if (slot < kFirstFoundationSlot || slot > kLastFoundationSlot) return json->getPokerDiDeal();
    return json->getPokerDiOrder();
}

bool EmptyPoker::init(int slot) {
    if (!engine::Layout::init()) return false;
    _isEmptyPoker = true;
    _rowPosition = slot;
    setAnchorPoint({0.5f, 0.5f});
    setBackgroundImage(outlineFor(slot));
    setContentSize(getBackgroundImageTextureSize());
    // The waste slot is invisible but keeps the full size of its outline.
    if (slot == kWasteSlot) setBackgroundImageOpacity(0);
    setTouchEnabled(false);
    return true;
}

void EmptyPoker::setZOrder(int zOrder) {
    setOwnZOrder(zOrder);
    if (_nextPoker) _nextPoker->setZOrder(zOrder);
}

void EmptyPoker::setPosition(const engine::Vec2& position) { setOwnPosition(position); }

void EmptyPoker::setPosition(float x, float y) { setOwnPosition({x, y}); }

void EmptyPoker::writeDumpFields(engine::DumpFields& fields) const { fields.addInt("slot", _rowPosition); }
