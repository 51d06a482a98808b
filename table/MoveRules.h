// The legality of a move of card M (with the run lying on it), shared by the
// rules that commit moves and the hint that only looks. A destination is
// never M's own pile, compared by slot index only.
#pragma once

#include "cards/BasePoker.h"

namespace moverules {

constexpr int kAceRank = 1;
constexpr int kKingRank = 13;

inline bool isTopOfAnotherPile(const BasePoker* moving, const BasePoker* target) {
    return target->getNextPoker() == nullptr && target->getRowPosition() != moving->getRowPosition();
}

inline bool isEmptySlotOfAnotherPile(const BasePoker* moving, const BasePoker* slot) {
    return slot->getNextPoker() == nullptr && slot->getRowPosition() != moving->getRowPosition();
}

// Only a single card goes onto a foundation card of its suit, one rank up.
inline bool fitsOnFoundationCard(BasePoker* moving, BasePoker* target) {
    return BasePoker::isFoundationSlot(target->getRowPosition()) && moving->getNextPoker() == nullptr &&
           moving->isSameType(target) && target->compareOrder(moving);
}

// A column top takes the opposite colour one rank down, with whatever lies on it.
inline bool fitsOnColumnCard(BasePoker* moving, BasePoker* target) {
    return BasePoker::isTableauSlot(target->getRowPosition()) && moving->compareType(target) &&
           moving->compareOrder(target);
}

inline bool isLoneAce(const BasePoker* poker) {
    return poker->getNumber() == kAceRank && poker->getNextPoker() == nullptr;
}

inline bool isKing(const BasePoker* poker) { return poker->getNumber() == kKingRank; }

}  // namespace moverules
