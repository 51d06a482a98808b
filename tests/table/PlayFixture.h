// Support for the play tests: deals a chosen position and plays it through
// the touch dispatcher. A DeckPlan names the cards that matter (column tops,
// cards under them, the stock order); every other card fills the remaining
// deal positions in ascending id order. The plan is written into the store as
// the deck order, and the start panel's "same deal" button deals it, as a
// player would after a launch that found a stored order.
//
// Deal conventions used here: deal index k (0..27) is deal position 51 - k;
// row r starts at index 7 + 6 + ... (one fewer card per row), so column c,
// row r is index rowStart(r) + c - r; stock element j is deal position 23 - j.
// The column tops come in _pokerVector order column 0 first; a card played
// from the stock comes after all of them.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/ui/Layout.h"
#include "model/CardIds.h"

namespace table_test {

using cardids::club;
using cardids::diamond;
using cardids::heart;
using cardids::spade;

struct DeckPlan {
    // (column 0..6, row 0..column) -> card id; row = column is the face-up top.
    std::map<std::pair<int, int>, int> tableau;
    // Stock from its top (element 0, drawn first).
    std::vector<int> stock;

    // Placing a card takes it away from wherever the plan had it before.
    DeckPlan& top(int column, int id) { return at(column, column, id); }
    DeckPlan& at(int column, int row, int id) {
        std::erase_if(tableau, [id](const auto& entry) { return entry.second == id; });
        std::erase(stock, id);
        tableau[{column, row}] = id;
        return *this;
    }
};

inline int rowStart(int row) {
    int index = 0;
    for (int r = 0; r < row; ++r) index += 7 - r;
    return index;
}

// Column tops that offer no move among themselves, so the cards a test plans are the only play.
inline DeckPlan inertTops() {
    DeckPlan plan;
    plan.top(0, diamond(13)).top(1, heart(13)).top(2, spade(13)).top(3, club(13));
    plan.top(4, diamond(12)).top(5, heart(12)).top(6, club(11));
    return plan;
}

// The deck order (card id per deal position) that deals the plan. Unplanned
// places get the unplanned cards from the kings down, which take part in few
// of the moves a test makes.
inline std::vector<int> deckOrderFor(const DeckPlan& plan) {
    std::vector<int> order(52, -1);
    std::vector<bool> used(52, false);
    auto place = [&](int position, int id) {
        if (used[id]) ADD_FAILURE() << "card " << id << " planned twice";
        order[position] = id;
        used[id] = true;
    };
    for (const auto& [where, id] : plan.tableau)
        place(51 - (rowStart(where.second) + where.first - where.second), id);
    for (size_t j = 0; j < plan.stock.size(); ++j) place(23 - static_cast<int>(j), plan.stock[j]);
    std::vector<int> spare;
    for (int rank = 13; rank >= 1; --rank) {
        for (int suit = 0; suit < cardids::kSuitCount; ++suit) {
            if (!used[cardids::idOf(suit, rank)]) spare.push_back(cardids::idOf(suit, rank));
        }
    }
    size_t next = 0;
    for (int& id : order) {
        if (id < 0) id = spare[next++];
    }
    return order;
}

// One step of the undo log as stored.
struct Step {
    int id;
    int pos;
    bool isShow;
    int deleteValue;
    int score;
    bool operator==(const Step&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << "{id " << s.id << ", pos " << s.pos << ", show " << s.isShow << ", delete " << s.deleteValue
               << ", score " << s.score << "}";
}

class PlayTable {
  public:
    explicit PlayTable(engine::Size frame = {640, 1136}) : game(frame) {}

    // Launches with the plan as the stored deck order and deals it from the start panel.
    void deal(const DeckPlan& plan, eFilpMode mode = FLIP_ONE_CARD) {
        DataManager* data = DataManager::getInstance();
        data->setFirstEnterGame(false);
        data->setFlipMode(mode);
        const std::vector<int> order = deckOrderFor(plan);
        for (int i = 0; i < 52; ++i) data->setArchieveOrder(i, order[i]);
        game.launch();
        game.tap(game.findByImage("ui_res/Bt_Replay.png"));
        game.wait(0.3f);
        game.tap(game.findByImage("ui_res/Bt_Kuang1.png"));
        ASSERT_TRUE(game.waitForDeal());
        game.wait(0.3f);  // the start panel's fade
        soundMark = game.audio()->requests().size();
    }

    MainScene* table() const { return game.table(); }
    Poker* card(int id) const { return game.card(id); }
    DataManager* data() const { return DataManager::getInstance(); }

    // A point where the card shows: its centre when nothing lies on it, else
    // the strip of it above the card lying on it.
    engine::Vec2 visiblePoint(int id) const {
        Poker* poker = card(id);
        engine::Vec2 centre = GameHarness::centreOf(poker);
        if (!poker->getNextPoker()) return centre;
        return centre + engine::Vec2(0, poker->getContentSize().height / 2 - 6);
    }

    // Taps a card where it shows, then lets every animation end.
    void tapCard(int id) {
        game.tap(visiblePoint(id));
        game.settle();
    }
    // Taps the stock's top card (a draw) and lets it land.
    void draw() {
        ASSERT_FALSE(table()->getBeganVector().empty());
        game.tap(GameHarness::centreOf(table()->getBeganVector().front()));
        game.settle();
    }
    void tapStockSlot() {
        game.tap(GameHarness::centreOf(game.slot(0)));
        game.settle();
    }

    // The sound files requested since the deal (or since the last call).
    std::vector<std::string> takeSounds() {
        const std::vector<engine::AudioRequest>& all = game.audio()->requests();
        std::vector<std::string> files;
        for (size_t i = soundMark; i < all.size(); ++i)
            files.push_back(all[i].stopAll ? "stop" : all[i].file);
        soundMark = all.size();
        return files;
    }

    std::vector<int> pileIds(int slot) const {
        std::vector<int> ids;
        for (BasePoker* poker : game.pile(slot)) ids.push_back(poker->getID());
        return ids;
    }
    static std::vector<int> idsOf(const std::vector<BasePoker*>& cards) {
        std::vector<int> ids;
        for (BasePoker* poker : cards) ids.push_back(poker->getID());
        return ids;
    }

    int stepCount() const { return game.store().getIntegerForKey("move_steps_id", 0); }
    Step step(int n) const {
        engine::KeyValueStore& kv = game.store();
        const std::string k = std::to_string(n);
        return {kv.getIntegerForKey("poker_id_" + k, 0), kv.getIntegerForKey("poker_pos_" + k, -1),
                kv.getBoolForKey("poker_isshow_" + k, false), kv.getIntegerForKey("poker_delete_" + k, -1),
                kv.getIntegerForKey("poker_score_" + k, 0)};
    }
    Step lastStep() const { return step(stepCount()); }

    // The waste's fan places: 0 left, 1 middle, 2 right.
    engine::Vec2 fanPlace(int place) const {
        return table()->getEmptyPosition(1) + engine::Vec2(table()->getDealSpace() * (place - 1), 0);
    }

    // The three counters as the table shows them.
    std::string scoreText() const { return labelAfter(1201); }
    std::string movesText() const { return labelAfter(1202); }
    std::string timeText() const { return labelAfter(1203); }

    GameHarness game;
    size_t soundMark = 0;

  private:
    // Each value label is added to the table right after its caption.
    std::string labelAfter(int captionId) const {
        const std::string caption = JsonManager::getInstance()->getStringWithID(captionId);
        const auto& children = table()->getChildren();
        for (size_t i = 0; i + 1 < children.size(); ++i) {
            if (children[i]->hasText() && children[i]->text() == caption) return children[i + 1]->text();
        }
        return "<no label>";
    }
};

}  // namespace table_test
