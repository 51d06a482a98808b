// Won games for the win-sequence and result-dialog tests: a position with
// every card face up, the stock and the waste empty, is written as a saved
// game; the launch restores it and the table's per-frame check finds it won.
// Also finds the pieces of the win on the scene (veil, result dialog,
// glows) and steps to the moment each appears.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveFixture.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/readers/LayoutReader.h"
#include "engine/ui/Layout.h"
#include "ui/UIOver.h"

namespace table_test {

inline constexpr const char* kWinLine = "=======YES!你赢了=========";

// How many of the lowest cards of a suit lie on one foundation (slot 2 + index).
struct Home {
    int suit = -1;  // -1: the foundation is empty
    int cards = 0;
};

// The foundations as given; every other card face up in the seven columns,
// kings lowest, each column a run of alternating colours.
inline Position wonPosition(const std::array<Home, 4>& homes) {
    Position position;
    std::array<int, 4> home{};
    for (int k = 0; k < 4; ++k) {
        if (homes[k].suit < 0) continue;
        for (int rank = 1; rank <= homes[k].cards; ++rank)
            position.piles[2 + k].push_back({card(homes[k].suit, rank), true});
        home[homes[k].suit] = homes[k].cards;
    }
    // Each card goes onto a column top it may lie on (one rank up, the other
    // colour), else onto an empty column: a position play can reach.
    for (int rank = 13; rank >= 1; --rank) {
        for (int suit = 0; suit < 4; ++suit) {
            if (rank <= home[suit]) continue;
            const int id = card(suit, rank);
            Pile* onto = nullptr;
            for (int slot = 6; slot < 13 && !onto; ++slot) {
                Pile& column = position.piles[slot];
                const bool fits = !column.empty() && column.back().id % 13 == rank &&
                                  (column.back().id / 13 < 2) != (suit < 2);
                if (fits) onto = &column;
            }
            for (int slot = 6; slot < 13 && !onto; ++slot) {
                if (position.piles[slot].empty()) onto = &position.piles[slot];
            }
            if (!onto) {
                ADD_FAILURE() << "no column takes card " << id;
                continue;
            }
            onto->push_back({id, true});
        }
    }
    return position;
}

// Each suit's lowest `cards` on its own foundation, in heart-diamond-spade-club order.
inline Position wonPosition(int cardsHome) {
    return wonPosition({Home{kHearts, cardsHome}, Home{kDiamonds, cardsHome}, Home{kSpades, cardsHome},
                        Home{kClubs, cardsHome}});
}

struct GameRecord {
    int score = 0;
    int seconds = 0;
    int moves = 0;
};

// The three keys of the best result.
struct Best {
    int score = 0, seconds = 0, moves = 0;
    bool operator==(const Best&) const = default;
};

// Launches on the won position with these counters and steps to the frame in
// which the table found the win (the win sequence has just started).
inline bool launchWon(GameHarness& game, const Position& position, GameRecord record = {}) {
    writeSavedGame(position, record.score, record.moves);
    DataManager::getInstance()->setCurPlayTime(record.seconds);
    game.launch();
    for (int frame = 0; frame < 10; ++frame) {
        if (game.logged(kWinLine)) return true;
        game.step();
    }
    return false;
}

// The dimming veil of the end animation, or null.
inline engine::Layout* findVeil(const GameHarness& game) {
    for (engine::Node* child : game.table()->getChildren()) {
        auto* layout = dynamic_cast<engine::Layout*>(child);
        if (layout && child->getZOrder() == MainScene::kMaskZOrder &&
            layout->getBackgroundColorOpacity() == 150 &&
            layout->getBackgroundColorType() == engine::Layout::BackgroundColorType::Solid)
            return layout;
    }
    return nullptr;
}

inline UIOver* findResultDialog(const GameHarness& game) {
    return dynamic_cast<UIOver*>(game.scene()->getChildByTag(UIOver::kDialogTag));
}

// Steps until the result dialog is on the scene, at most `limitSeconds`.
inline UIOver* waitForResultDialog(GameHarness& game, float limitSeconds = 10) {
    for (int i = 0; i < static_cast<int>(limitSeconds / kFrameTime); ++i) {
        if (UIOver* dialog = findResultDialog(game)) return dialog;
        game.step();
    }
    return nullptr;
}

// The widget with this tag inside the result dialog's panel.
inline engine::Node* dialogWidget(UIOver* dialog, int tag) {
    return engine::findByTag(dialog->getPanel(), tag);
}

// The sound files requested from index `from` on.
inline std::vector<std::string> soundsSince(const GameHarness& game, size_t from) {
    std::vector<std::string> files;
    const std::vector<engine::AudioRequest>& all = game.audio()->requests();
    for (size_t i = from; i < all.size(); ++i) files.push_back(all[i].stopAll ? "stop" : all[i].file);
    return files;
}

}  // namespace table_test
