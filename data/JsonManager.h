// JsonManager: the process-wide owner of the read-only content: the rows of
// "Exterior.json", "Help.json" and "Text.json" from the device language's
// folder, the 52 card-face picture names of the current face set, the three
// pile-slot pictures, and a copy of the saved game's cards taken once at
// start-up. init() runs once, after the design resolution is set; everything
// else only reads. Rows and records are owned here for the life of the
// process; callers get plain non-owning pointers or copies.
//
// Lookups never fail: an id without a row yields a fallback (see each
// operation) and one log line per missing id. Rendering thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ArchieveData.h"
#include "data/ContentRows.h"

class JsonManager {
  public:
    using PokerData = std::map<int, std::vector<tArchieveData*>>;

    // The three tables the loader knows.
    enum class Table { Exterior, Help, Text };

    static JsonManager* getInstance();

    // Loads everything: language folder, saved cards, the three tables and,
    // when the appearance table loaded, the card and slot picture names. Always true.
    bool init();

    // The interface text with this id ("" when there is none).
    std::string getStringWithID(int id);
    // The help page with this id ("" when there is none).
    std::string getHelpStringWithID(int id);
    // The appearance row with this id. Never null: a missing id falls back to
    // the first row of its hundred (1xx -> 101, 2xx -> 201, 3xx -> 301), and
    // when that is missing too, to an empty row.
    DataExterior* getExteriorWithID(int id);
    // The same for an id of a known group (a stored choice): an id without a
    // row or outside the group's hundred falls back to the group's default row.
    DataExterior* getExteriorWithID(int id, int groupDefaultId);
    // Face picture of card 0..51: the face set's prefix + "Sp_<suit><rank><suffix>";
    // "" for any other id or when no names were built.
    std::string getPokerResource(int pokerId);
    const std::string& getPokerDiOrder() const { return _pokerDiOrder; }  // foundation slot
    const std::string& getPokerDiBegan() const { return _pokerDiBegan; }  // stock and waste slots
    const std::string& getPokerDiDeal() const { return _pokerDiDeal; }    // tableau column slot
    // The saved game's cards by slot index (empty when no saved game was valid at start-up).
    PokerData& getPokerData() { return _pokerData; }
    // Debug dump of the saved cards to the log.
    void printPokerData();

    // The steps of init.
    void initPokerData();
    void initExterior();
    void initHelp();
    void initText();
    void initPokerResources();

    // Parses one table's JSON text into its rows (later rows with the same id
    // replace earlier ones). init's reads end here; tests feed it directly.
    // Returns false when the text is not a JSON document (the table keeps its rows).
    bool loadTableFromString(Table table, const std::string& json);

    // "Chinese_Json/" or "English_Json/" after init.
    const std::string& getJsonPath() const { return _jsonPath; }
    // "_ipad.png" on the 1024-high design size, else "_iph5.png".
    static std::string sizeSuffix();

    // Tests only: drop every row, name and saved card, as before init.
    void resetForTests();

  private:
    JsonManager() = default;
    JsonManager(const JsonManager&) = delete;
    JsonManager& operator=(const JsonManager&) = delete;
    // Reads _jsonPath + fileName; false when the file is missing, empty or unparsable.
    bool readTable(Table table, const std::string& fileName);
    void reportMissing(const char* what, int id);

    std::map<int, DataExterior*> _exteriorMap;
    std::map<int, DataHelp*> _helpMap;
    std::map<int, DataText*> _textMap;
    std::string _jsonPath;
    PokerData _pokerData;
    std::string _pokerPrefix;
    std::vector<std::string> _pokerResources;
    std::string _pokerDiOrder;
    std::string _pokerDiBegan;
    std::string _pokerDiDeal;
    // Ids already reported as missing, one set per lookup, so each is logged once.
    std::map<std::string, std::set<int>> _reportedMissing;
};
