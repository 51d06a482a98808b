// The two player choices that change how the table plays: the draw mode and
// the hand mode. Both are stored by DataManager as their integer values
// ("flip_mode", "gesture_mode"), so the numbers below are part of the saved data.
#pragma once

// How many cards a tap on the stock turns over.
enum eFilpMode : int {
    FLIP_ONE_CARD = 0,     // one card at a time (the default)
    FLIP_THREE_CARDS = 1,  // three cards at a time
};

// Which hand the player holds the phone in; left-hand mode mirrors the table.
enum eGestures : int {
    GESTURE_RIGHT_HAND = 0,  // the default
    GESTURE_LEFT_HAND = 1,
};
