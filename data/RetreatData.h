// One step of the undo log as read back from the store: what the player did
// and what is needed to take it back. A plain value, owned by whoever fills it
// (DataManager::getRetreatData writes into the caller's record).
#pragma once

struct tRetreatData {
    // The card the step concerns (BasePoker::getID; -1 when the step was on a slot).
    int pokerId = 0;
    // Slot index (0..12) the card lay in before the step.
    int pokerPos = -1;
    // Card move: the move turned up the card it uncovered in a column.
    // Stock step: the step turned the waste back into the stock.
    bool pokerIsShow = false;
    // Card move: the stock cycle index at the time of the move; a turn from the
    // stock: how many cards it moved (1..3); a recycle of the waste: -1.
    int pokerDelete = -1;
    // The score before the step.
    int pokerScore = 0;
    // Card move off the waste: the card's index in the stock cycle list when it
    // left. A recycle: the draw mask of the waste it turned over (stockcycle::Mask
    // bits). -1 for every other step and for steps stored without it.
    int pokerCycle = -1;
};
