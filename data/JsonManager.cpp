#include "data/JsonManager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/DataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/platform/Device.h"

namespace {

constexpr int kCardCount = 52;
constexpr int kSlotCount = 13;

const char* tableFileName(JsonManager::Table table) {
    switch (table) {
        case JsonManager::Table::Exterior:
            return "Exterior.json";
        case JsonManager::Table::Help:
            return "Help.json";
        case JsonManager::Table::Text:
            return "Text.json";
    }
    return "";
}

// The key that carries each table's text field.
const char* textKey(JsonManager::Table table) {
    return table == JsonManager::Table::Exterior ? "resources" : "text";
}

// A JSON number as a 32-bit integer: integers as they are, other numbers cut
// towards zero; false for anything outside the 32-bit range.
bool numberToInt32(const rapidjson::Value& value, int& out) {
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (!value.IsDouble()) return false;  // a 64-bit or unsigned integer too large for int32
    const double number = std::trunc(value.GetDouble());
    if (!(number >= INT32_MIN && number <= INT32_MAX)) return false;
    out = static_cast<int>(number);
    return true;
}

// A table's text: strings as they are, integers in decimal, "null" as "".
std::string textValue(const rapidjson::Value& value) {
    std::string text;
    if (value.IsString()) {
        text.assign(value.GetString(), value.GetStringLength());
    } else if (value.IsInt()) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", value.GetInt());
        text = buffer;
    }
    if (text == "null") text.clear();
    return text;
}

// Puts the row in the map under its id. A later row with the same id replaces the
// earlier one's values in place, so no row is ever lost or left unowned.
template <typename Row>
void storeRow(std::map<int, Row*>& rows, Row&& row) {
    Row*& stored = rows[row.id];
    if (!stored) stored = new Row();
    *stored = std::forward<Row>(row);
}

// The three ids the fallback rows of the appearance table carry: one per hundred.
int fallbackExteriorId(int id) {
    if (id >= 100 && id < 200) return 101;
    if (id >= 200 && id < 300) return 201;
    if (id >= 300 && id < 400) return 301;
    return -1;
}

}  // namespace

JsonManager* JsonManager::getInstance() {
    static JsonManager* instance = new JsonManager();
    return instance;
}

bool JsonManager::init() {
    _jsonPath =
        engine::Device::getLanguage() == engine::Language::Chinese ? "Chinese_Json/" : "English_Json/";
    initPokerData();
    initExterior();
    initHelp();
    initText();
    return true;
}

void JsonManager::initExterior() {
    if (readTable(Table::Exterior, "Exterior.json")) initPokerResources();
}

void JsonManager::initHelp() { readTable(Table::Help, "Help.json"); }
void JsonManager::initText() { readTable(Table::Text, "Text.json"); }

bool JsonManager::readTable(Table table, const std::string& fileName) {
    const std::optional<std::string> contents = engine::FileUtils::getContents(_jsonPath + fileName);
    if (!contents || contents->empty() || (*contents)[0] == '\0') return false;
    return loadTableFromString(table, *contents);
}

bool JsonManager::loadTableFromString(Table table, const std::string& json) {
    rapidjson::Document document;
    if (engine::JsonError error; !engine::parseJson(json, document, error)) {
        // A plain syntax error passes in silence; a file built to exhaust the stack is worth a line.
        if (error.tooDeep) engine::log("%s: refused, %s", tableFileName(table), error.reason.c_str());
        return false;
    }
    // Any other root holds no rows; the table simply stays as it is.
    if (!document.IsArray()) return true;

    for (const rapidjson::Value& element : document.GetArray()) {
        int id = 0;
        const bool hasId = element.IsObject() && element.HasMember("id") && element["id"].IsNumber() &&
                           numberToInt32(element["id"], id);
        if (!hasId) {
            engine::log("表格%s : ID数据错误!!!", tableFileName(table));
            continue;
        }
        std::string text;
        const auto textMember = element.FindMember(textKey(table));
        if (textMember != element.MemberEnd()) text = textValue(textMember->value);

        switch (table) {
            case Table::Exterior: {
                DataExterior row;
                row.id = id;
                const auto typeMember = element.FindMember("type");
                if (typeMember != element.MemberEnd() && typeMember->value.IsNumber()) {
                    int type = 0;
                    if (numberToInt32(typeMember->value, type)) row.type = type;
                }
                row.resources = std::move(text);
                storeRow(_exteriorMap, std::move(row));
                break;
            }
            case Table::Help: {
                DataHelp row;
                row.id = id;
                row.text = std::move(text);
                storeRow(_helpMap, std::move(row));
                break;
            }
            case Table::Text: {
                DataText row;
                row.id = id;
                row.text = std::move(text);
                storeRow(_textMap, std::move(row));
                break;
            }
        }
    }
    return true;
}

std::string JsonManager::sizeSuffix() {
    return engine::Engine::getInstance().getWinSize().height == 1024 ? "_ipad.png" : "_iph5.png";
}

void JsonManager::initPokerResources() {
    _pokerPrefix =
        getExteriorWithID(DataManager::getInstance()->getPokerID(), DataManager::kDefaultPokerID)->resources;

    const std::string suffix = sizeSuffix();
    static const char* const kSuitBlocks[] = {"Sp_HongTao", "Sp_FangKuai", "Sp_HeiTao", "Sp_MeiHua"};
    _pokerResources.clear();
    for (const char* block : kSuitBlocks) {
        for (int rank = 1; rank <= 13; ++rank)
            _pokerResources.push_back(block + std::to_string(rank) + suffix);
    }

    _pokerDiOrder = "ui_res/Sp_PaiCao" + suffix;
    _pokerDiBegan = "ui_res/Sp_PaiDui" + suffix;
    _pokerDiDeal = "ui_res/Sp_PaiDi" + suffix;

    // Card backs are written in the table as a bare name; the card views want the whole path.
    for (auto& [id, row] : _exteriorMap) {
        if (id > 200 && id < 300) row->resources = "poker_bg/" + row->resources + suffix;
    }
}

void JsonManager::initPokerData() {
    DataManager* data = DataManager::getInstance();
    if (!data->isArchiveSucess()) return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A damaged count must not make us allocate millions of records: no pile holds more than the deck.
        const int count = std::min(data->getMaxVectorNumber(slot), kCardCount);
        for (int position = 0; position < count; ++position) {
            auto* record = new tArchieveData();
            data->getArchieveData(slot, position, *record);
            _pokerData[slot].push_back(record);
        }
    }
}

void JsonManager::printPokerData() {
    const int slots = static_cast<int>(_pokerData.size());
    for (int slot = 0; slot < slots; ++slot) {
        engine::log("========位置编号%d========", slot);
        const auto found = _pokerData.find(slot);
        if (found == _pokerData.end()) continue;
        for (const tArchieveData* record : found->second) {
            engine::log("===number=====%d===", record->pokerId);
            engine::log("===isshow=====%d===", record->isShow ? 1 : 0);
        }
    }
}

void JsonManager::reportMissing(const char* what, int id) {
    if (_reportedMissing[what].insert(id).second) engine::log("JsonManager: no %s with id %d", what, id);
}

std::string JsonManager::getStringWithID(int id) {
    const auto found = _textMap.find(id);
    if (found != _textMap.end()) return found->second->text;
    reportMissing("text", id);
    return "";
}

std::string JsonManager::getHelpStringWithID(int id) {
    const auto found = _helpMap.find(id);
    if (found != _helpMap.end()) return found->second->text;
    reportMissing("help page", id);
    return "";
}

DataExterior* JsonManager::getExteriorWithID(int id) { return getExteriorWithID(id, fallbackExteriorId(id)); }

DataExterior* JsonManager::getExteriorWithID(int id, int groupDefaultId) {
    // A row of another group (a background id asked as a card back) is no row of this one.
    const bool inGroup = groupDefaultId < 0 || fallbackExteriorId(id) == groupDefaultId;
    const auto found = _exteriorMap.find(id);
    if (inGroup && found != _exteriorMap.end()) return found->second;
    reportMissing("appearance row", id);
    const auto fallback = _exteriorMap.find(groupDefaultId);
    if (fallback != _exteriorMap.end()) return fallback->second;
    // Handed out fresh each time, so a caller that wrote into it cannot leak into the next one.
    static DataExterior emptyRow;
    emptyRow = DataExterior();
    return &emptyRow;
}

std::string JsonManager::getPokerResource(int pokerId) {
    if (pokerId < 0 || pokerId >= kCardCount || pokerId >= static_cast<int>(_pokerResources.size())) {
        reportMissing("card face", pokerId);
        return "";
    }
    return _pokerPrefix + _pokerResources[pokerId];
}

void JsonManager::resetForTests() {
    for (auto& [id, row] : _exteriorMap) delete row;
    for (auto& [id, row] : _helpMap) delete row;
    for (auto& [id, row] : _textMap) delete row;
    for (auto& [slot, records] : _pokerData) {
        for (tArchieveData* record : records) delete record;
    }
    _exteriorMap.clear();
    _helpMap.clear();
    _textMap.clear();
    _jsonPath.clear();
    _pokerData.clear();
    _pokerPrefix.clear();
    _pokerResources.clear();
    _pokerDiOrder.clear();
    _pokerDiBegan.clear();
    _pokerDiDeal.clear();
    _reportedMissing.clear();
}
