/*
 * Holds the suit and rank comparisons, the walks along the pile chain and the debug text that
 * cards and slots share. The walks follow the plain _nextPoker and _prePoker links until they meet
 * null, so a chain must never close into a ring. setLocation and setScale act on this node alone
 * here.
 */
#include "cards/BasePoker.h"

#include "engine/base/Log.h"

namespace {

bool isRed(int type) { return type == BasePoker::Heart || type == BasePoker::Diamond; }
bool isBlack(int type) { return type == BasePoker::Spade || type == BasePoker::Club; }

// The suit symbols of the debug line, each with the emoji variation selector.
const char* suitSymbol(int type) {
    switch (type) {
        case BasePoker::Heart:
            return "\u2665\uFE0F";
        case BasePoker::Diamond:
            return "\u2666\uFE0F";
        case BasePoker::Spade:
            return "\u2660\uFE0F";
        case BasePoker::Club:
            return "\u2663\uFE0F";
        default:
            return "";
    }
}

std::string rankText(int number) {
    switch (number) {
        case 1:
            return "A";
        case 11:
            return "J";
        case 12:
            return "Q";
        case 13:
            return "K";
        default:
            break;
    }
    if (number >= 2 && number <= 10) return std::to_string(number);
    return "\u7A7A";  // a slot: "empty"
}

}  // namespace

bool BasePoker::compareType(BasePoker* poker) {
    if (!poker) return false;
    // A slot's type is None, neither red nor black, so both halves fail for it.
    return (isRed(poker->_type) && isBlack(_type)) || (isBlack(poker->_type) && isRed(_type));
}

// The direction matters: a 6 asked about a 7 gives true, a 7 asked about a 6 gives false.
bool BasePoker::compareOrder(BasePoker* poker) { return poker && poker->_number == _number + 1; }

bool BasePoker::isSameType(BasePoker* poker) { return poker && poker->_type == _type; }

// The base is never placed on the table itself; Poker and EmptyPoker give
// these hooks their behaviour.
void BasePoker::setShowing(bool) {}
void BasePoker::setDelta() {}
void BasePoker::updateBackground() {}
void BasePoker::setZOrder(int) {}
void BasePoker::setPosition(const engine::Vec2&) {}
void BasePoker::setPosition(float, float) {}

void BasePoker::setLocation(const engine::Vec2& position) { setOwnPosition(position); }

void BasePoker::setScale(float scale) { setOwnScale(scale); }

void BasePoker::setRowPosition(int rowPosition) {
    // Cards below this one keep their index, so a run taken from mid-pile can change slot alone.
    for (BasePoker* poker = this; poker; poker = poker->_nextPoker) poker->_rowPosition = rowPosition;
}

// The search starts above this object and never returns it: in slot, 9, 8 the slot and the 9 both
// get the 8, and the 8 gets null.
BasePoker* BasePoker::getLastPoker() const {
    BasePoker* top = _nextPoker;
    while (top && top->_nextPoker) top = top->_nextPoker;
    return top;
}

BasePoker* BasePoker::getFormerPoker() const {
    BasePoker* bottom = _prePoker;
    while (bottom && bottom->_prePoker) bottom = bottom->_prePoker;
    return bottom;
}

// Only stores the two steps; no card moves here.
void BasePoker::setFollowDelta(float showY, float hideY) {
    _showDelta = {0, showY};
    _hideDelta = {0, hideY};
}

std::string BasePoker::pokerText() const { return suitSymbol(_type) + rankText(_number); }

void BasePoker::printfPokerNumber() const { engine::log("========poker:%s=======", pokerText().c_str()); }
