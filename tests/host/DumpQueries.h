// Questions the host tests ask of a scene dump: where a pile slot is, which
// cards lie where.
#pragma once

#include <rapidjson/document.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace hosttest {

// Every card of a dump as (id, slot, face up), sorted by id.
inline std::vector<std::tuple<int, int, bool>> cardsOf(const rapidjson::Value& node) {
    std::vector<std::tuple<int, int, bool>> cards;
    std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& n) {
        if (n.HasMember("card"))
            cards.emplace_back(n["card"].GetInt(), n["slot"].GetInt(), n["showing"].GetBool());
        for (const auto& child : n["children"].GetArray()) walk(child);
    };
    walk(node);
    std::sort(cards.begin(), cards.end());
    return cards;
}

// The centre of the box of the first node with this "slot" that is not a card.
inline bool slotCentre(const rapidjson::Value& node, int slot, float& x, float& y) {
    if (node.HasMember("slot") && !node.HasMember("card") && node["slot"].GetInt() == slot) {
        x = node["box"][0].GetFloat() + node["box"][2].GetFloat() / 2;
        y = node["box"][1].GetFloat() + node["box"][3].GetFloat() / 2;
        return true;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (slotCentre(child, slot, x, y)) return true;
    }
    return false;
}

// The first node of the tree (this one or one below it, depth first) that matches, or null.
inline const rapidjson::Value* findNode(const rapidjson::Value& node,
                                        const std::function<bool(const rapidjson::Value&)>& matches) {
    if (matches(node)) return &node;
    for (const auto& child : node["children"].GetArray()) {
        if (const rapidjson::Value* found = findNode(child, matches)) return found;
    }
    return nullptr;
}

inline const rapidjson::Value* nodeOfType(const rapidjson::Value& node, const std::string& type) {
    return findNode(node, [&](const rapidjson::Value& n) { return type == n["type"].GetString(); });
}

inline const rapidjson::Value* nodeTagged(const rapidjson::Value& node, int tag) {
    return findNode(node, [tag](const rapidjson::Value& n) { return n["tag"].GetInt() == tag; });
}

inline size_t cardsInSlot(const rapidjson::Value& scene, int slot) {
    const auto cards = cardsOf(scene);
    return std::count_if(cards.begin(), cards.end(),
                         [&](const auto& card) { return std::get<1>(card) == slot; });
}

}  // namespace hosttest
