// One card of the saved game as read back from the store: its id and whether
// it lay face up. A plain value; JsonManager keeps the records of the saved
// game for the life of the process, other callers own their own.
#pragma once

struct tArchieveData {
    int pokerId = -1;  // card id 0..51, -1 when the key is missing
    bool isShow = false;
};
