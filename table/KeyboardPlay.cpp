#include "table/KeyboardPlay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cards/BasePoker.h"
#include "engine/core/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TouchDispatcher.h"
#include "table/Gestures.h"
#include "table/MainScene.h"

namespace {

// The ring lies in the gap between two columns (seven points): a point and a
// half off the card, four wide.
constexpr float kRingGap = 1.5f;
constexpr float kRingWidth = 4;
constexpr engine::Color3B kFocusColour{255, 204, 0};
constexpr engine::Color3B kHeldColour{64, 224, 255};
constexpr const char* kFollowKey = "KeyboardPlay::follow";

bool isTopRow(int slot) { return slot < BasePoker::kFirstTableauSlot; }

engine::Rect united(const engine::Rect& a, const engine::Rect& b) {
    const float minX = std::min(a.getMinX(), b.getMinX()), minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX()), maxY = std::max(a.getMaxY(), b.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

KeyboardPlay* KeyboardPlay::create(MainScene* table) {
    return engine::initAndAutorelease(new (std::nothrow) KeyboardPlay(table));
}

bool KeyboardPlay::init() {
    if (!engine::Node::init()) return false;
    for (engine::Layout*& bar : _bars) {
        bar = engine::Layout::create();
        bar->setBackgroundColorType(engine::Layout::BackgroundColorType::Solid);
        bar->setBackgroundColor(kFocusColour);
        addChild(bar);
    }
    setVisible(false);
    return true;
}

bool KeyboardPlay::canPlay() const {
    if (!_table->isRunning() || _table->isCovered()) return false;
    return !engine::Engine::getInstance().getTouchDispatcher().isTouching();
}

bool KeyboardPlay::showFirst() {
    if (_shown) return false;
    _shown = true;
    setVisible(true);
    schedule([this](float) { follow(); }, kFollowKey);
    follow();
    return true;
}

void KeyboardPlay::hide() {
    putBack();
    if (!_shown) return;
    _shown = false;
    setVisible(false);
    unschedule(kFollowKey);
}

int KeyboardPlay::focusedCard() const {
    const tablemodel::TableModel& model = _table->tableModel();
    if (!BasePoker::isTableauSlot(_slot)) return model.topOf(_slot);
    if (_card >= 0 && model.slotOf(_card) == _slot && model.isFaceUp(_card)) return _card;
    const int top = model.topOf(_slot);
    return top >= 0 && model.isFaceUp(top) ? top : -1;
}

engine::Widget* KeyboardPlay::tapTarget() const {
    const int card = focusedCard();
    if (card >= 0) return _table->getCardView(card);
    return _slot == BasePoker::kStockSlot ? _table->getEmptyVector()[BasePoker::kStockSlot] : nullptr;
}

void KeyboardPlay::move(Direction direction) {
    if (_held) {
        moveHeld(direction);
    } else if (canPlay() && !showFirst()) {
        moveFocus(direction);
    }
}

void KeyboardPlay::moveFocus(Direction direction) {
    const tablemodel::TableModel& model = _table->tableModel();
    const int card = focusedCard();
    if (BasePoker::isTableauSlot(_slot) && card >= 0 &&
        (direction == Direction::Up || direction == Direction::Down)) {
        // Up the column is towards the cards beneath: the face-up ones only.
        const std::vector<int> ids = model.idsOf(_slot);
        const auto at = std::find(ids.begin(), ids.end(), card) - ids.begin();
        const auto next = at + (direction == Direction::Up ? -1 : 1);
        if (next >= 0 && next < static_cast<long>(ids.size()) && model.isFaceUp(ids[next])) {
            _card = ids[next];
            return;
        }
        if (direction == Direction::Down) return;  // the column's top: nothing lies below
    }
    const int beside = pileBeside(_slot, direction);
    if (beside < 0) return;
    _slot = beside;
    _card = -1;
}

int KeyboardPlay::pileBeside(int slot, Direction direction) const {
    const bool topRow = isTopRow(slot);
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    if (vertical && topRow == (direction == Direction::Up))
        return -1;  // nothing above the top row or below the columns
    // The piles of the row to go along, or of the other row, as they stand on the screen
    // (the hand mode mirrors the top row).
    std::vector<int> row;
    const bool inTopRow = topRow != vertical;
    for (int other = inTopRow ? BasePoker::kStockSlot : BasePoker::kFirstTableauSlot;
         other <= (inTopRow ? BasePoker::kLastFoundationSlot : BasePoker::kLastTableauSlot); ++other)
        row.push_back(other);
    auto xOf = [this](int pile) { return _table->getEmptyPosition(pile).x; };
    if (vertical) {
        const float x = xOf(slot);
        return *std::min_element(row.begin(), row.end(),
                                 [&](int a, int b) { return std::abs(xOf(a) - x) < std::abs(xOf(b) - x); });
    }
    std::sort(row.begin(), row.end(), [&](int a, int b) { return xOf(a) < xOf(b); });
    // Round at the ends.
    const long at = std::find(row.begin(), row.end(), slot) - row.begin();
    const long size = static_cast<long>(row.size());
    return row[static_cast<size_t>((at + (direction == Direction::Right ? 1 : size - 1)) % size)];
}

void KeyboardPlay::activate() {
    if (_held) {
        drop();
        return;
    }
    if (!canPlay() || showFirst()) return;
    if (engine::Widget* target = tapTarget()) gestures::tap(target, gestures::grabPoint(target));
}

void KeyboardPlay::pickUp() {
    if (_held) {
        drop();
        return;
    }
    if (!canPlay() || showFirst()) return;
    const int card = focusedCard();
    if (card < 0 || !_table->tableModel().isFaceUp(card)) return;
    BasePoker* poker = _table->getCardView(card);
    const engine::Vec2 grab = gestures::grabPoint(poker);
    if (!gestures::press(poker, grab)) return;
    _held = poker;
    _grab = grab;
    _heldStart = poker->getPosition();
    _heldFrom = _target = _slot;
    follow();
}

engine::Vec2 KeyboardPlay::touchOver(int slot) const {
    if (slot == _heldFrom) return _grab;
    // The stock and the waste take no card: over their slot it meets no other pile, and is refused.
    const engine::Vec2 place =
        slot <= BasePoker::kWasteSlot ? _table->getEmptyPosition(slot) : _table->dropPlace(slot);
    const engine::Node* pile = _held->getParent();
    return _grab + pile->convertToWorldSpace(place) - pile->convertToWorldSpace(_heldStart);
}

void KeyboardPlay::moveHeld(Direction direction) {
    const int beside = pileBeside(_target, direction);
    if (beside < 0) return;
    _target = beside;
    gestures::moveTo(touchOver(_target));
    follow();
}

void KeyboardPlay::drop() {
    const int card = _held->getID();
    if (_target == _heldFrom) {
        // Put down where it was: no rule is tried, it settles back.
        gestures::cancel(_grab);
    } else {
        // Released over the pile: the drop's own rules decide, or it flies back.
        gestures::release(touchOver(_target));
    }
    _held = nullptr;
    // The focus stays with the card, on its new pile or its old one.
    _slot = _table->tableModel().slotOf(card);
    _card = card;
    follow();
}

bool KeyboardPlay::putBack() {
    if (!_held) return false;
    _held = nullptr;
    // Ended where it began, the touch tries nothing and the card flies back.
    gestures::cancel(_grab);
    follow();
    return true;
}

void KeyboardPlay::follow() {
    if (!_shown) return;
    const tablemodel::TableModel& model = _table->tableModel();
    const int card = _held ? _held->getID() : focusedCard();
    if (card < 0) {
        placeRing(_table->getEmptyVector()[static_cast<size_t>(_slot)]->getBoundingBox());
        return;
    }
    // A column's card with the run lying on it; any other pile's top alone.
    engine::Rect box = _table->getCardView(card)->getBoundingBox();
    const int slot = model.slotOf(card);
    if (BasePoker::isTableauSlot(slot)) {
        const std::vector<int> ids = model.idsOf(slot);
        for (auto id = std::find(ids.begin(), ids.end(), card); id != ids.end(); ++id)
            box = united(box, _table->getCardView(*id)->getBoundingBox());
    }
    placeRing(box);
}

void KeyboardPlay::placeRing(const engine::Rect& box) {
    const float outer = kRingGap + kRingWidth;
    const engine::Rect ring(box.getMinX() - outer, box.getMinY() - outer, box.size.width + 2 * outer,
                            box.size.height + 2 * outer);
    const engine::Color3B colour = _held ? kHeldColour : kFocusColour;
    // Unchanged, nothing is set: an idle table draws nothing.
    if (getPosition() == ring.origin && getContentSize() == ring.size &&
        _bars[0]->getBackgroundColor() == colour)
        return;
    setPosition(ring.origin);
    setContentSize(ring.size);
    const engine::Rect bars[4] = {{0, 0, ring.size.width, kRingWidth},
                                  {0, ring.size.height - kRingWidth, ring.size.width, kRingWidth},
                                  {0, 0, kRingWidth, ring.size.height},
                                  {ring.size.width - kRingWidth, 0, kRingWidth, ring.size.height}};
    for (int side = 0; side < 4; ++side) {
        _bars[side]->setPosition(bars[side].origin);
        _bars[side]->setContentSize(bars[side].size);
        _bars[side]->setBackgroundColor(colour);
    }
}
