// One card of the saved game as read back from the store: its id and whether
// it lay face up. A plain value; JsonManager keeps the records of the saved
// game for the life of the process, other callers own their own.
#pragma once

struct tArchieveData {
    int pokerId = -1;  // card id 0..51, -1 when the key is missing
    bool isShow = false;
};

// The counters and the length of the undo log as they stood when a snapshot
// was written, stored with it: a process killed after the game went on past
// the snapshot must not restore its position with later counters or steps.
struct tArchieveCounters {
    // Undo steps that belong to the snapshot; kNoSteps when none were stored,
    // kStepsCut when undo cut into them after the snapshot was written.
    static constexpr int kNoSteps = -1;
    static constexpr int kStepsCut = -2;
    int steps = kNoSteps;
    int score = 0;
    int moves = 0;
    int playTime = 0;
    int flipNumber = 0;
};
