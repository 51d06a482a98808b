// The rows of the three content tables (appearance, help pages, interface
// texts). JsonManager allocates one per row and keeps it for the life of the
// process; callers get plain non-owning pointers or copies.
#pragma once

#include <string>

// A row of "Exterior.json": a table background (1xx), a card back (2xx, its
// resources rewritten to a full picture path at load) or a card-face set (3xx,
// resources is the name prefix of the 52 face pictures).
struct DataExterior {
    int id = 0;
    int type = 0;  // carried from the table; the game does not read it
    std::string resources;
};

// A page of "Help.json".
struct DataHelp {
    int id = 0;
    std::string text;
};

// An interface text of "Text.json".
struct DataText {
    int id = 0;
    std::string text;
};
