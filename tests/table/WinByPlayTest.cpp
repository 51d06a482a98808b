// Wins reached by a move of play on a saved position: the touch mask from the
// winning move to the result dialog's buttons, however the last card still
// moves when the win is found (a card flying home, the last face-down card
// turning, the last stock card drawn), and from the first frame of a game
// saved won; the win stored whole at once; a draw still landing when the win
// begins.
#include <gtest/gtest.h>

#include "WinFixture.h"
#include "data/PlayTimeText.h"
#include "ui/UIBaseLayer.h"

namespace table_test {
namespace {

constexpr int kSavedScore = 300;
constexpr int kSavedMoves = 40;
constexpr int kSavedSeconds = 199;

Pile upRun(int suit, int fromRank, int toRank) {
    Pile pile;
    for (int rank = fromRank; rank <= toRank; ++rank) pile.push_back({card(suit, rank), true});
    return pile;
}

// Every suit's ace to ten home, the rest in the columns, the king of clubs
// face down under the queen of hearts: moving her turns it up and wins.
Position lastCardTurning() {
    Position p;
    for (int suit = 0; suit < 4; ++suit) p.piles[2 + suit] = upRun(suit, 1, 10);
    p.piles[6] = down({card(kClubs, 13)}) + up({card(kHearts, 12)});
    p.piles[7] = up({card(kSpades, 13)});
    p.piles[8] = up({card(kHearts, 13), card(kSpades, 12), card(kHearts, 11)});
    p.piles[9] = up({card(kDiamonds, 13), card(kClubs, 12), card(kDiamonds, 11)});
    p.piles[10] = up({card(kSpades, 11)});
    p.piles[11] = up({card(kClubs, 11)});
    p.piles[12] = up({card(kDiamonds, 12)});
    return p;
}

// The ten of clubs on the waste over the king of diamonds, every other card
// face up: sending the ten home wins while it flies.
Position wasteCardFlying() {
    Position p;
    for (int suit = 0; suit < 3; ++suit) p.piles[2 + suit] = upRun(suit, 1, 10);
    p.piles[5] = upRun(kClubs, 1, 9);
    p.piles[1] = up({card(kDiamonds, 13), card(kClubs, 10)});
    p.piles[6] = up({card(kClubs, 13), card(kHearts, 12)});
    p.piles[7] = up({card(kSpades, 13)});
    p.piles[8] = up({card(kHearts, 13), card(kSpades, 12), card(kHearts, 11)});
    p.piles[9] = up({card(kClubs, 12), card(kDiamonds, 11)});
    p.piles[10] = up({card(kSpades, 11)});
    p.piles[11] = up({card(kClubs, 11)});
    p.piles[12] = up({card(kDiamonds, 12)});
    return p;
}

// Saved after the winning move, before the win was found: won when it loads.
Position savedWon() {
    Position p = lastCardTurning();
    p.piles[6].front().up = true;
    return p;
}

// Everything home but the king of clubs, alone in the stock: drawing it wins.
Position lastStockCard() {
    Position p;
    for (int suit = 0; suit < 3; ++suit) p.piles[2 + suit] = upRun(suit, 1, 13);
    p.piles[5] = upRun(kClubs, 1, 12);
    p.piles[0] = down({card(kClubs, 13)});
    return p;
}

constexpr int kNoMove = -1;

struct WinningMove {
    const char* name;
    Position (*position)();
    int cardToTap;  // kNoMove: the position loads won
    eFilpMode flipMode;
    int playScore;  // the score when the last card has been collected, before the time bonus
    int playMoves;
};

const WinningMove kWinningMoves[] = {
    // 0 for the move between columns, 5 for the turn, 15 for each of the twelve collected.
    {"the last face-down card turning", lastCardTurning, card(kHearts, 12), FLIP_ONE_CARD,
     kSavedScore + 5 + 12 * 15, kSavedMoves + 1},
    // 15 for the ten, 15 for each of the other twelve.
    {"a waste card flying home", wasteCardFlying, card(kClubs, 10), FLIP_ONE_CARD, kSavedScore + 13 * 15,
     kSavedMoves + 1},
    // A drawn card that has not landed still comes from the stock: no points.
    {"the last stock card drawn one at a time", lastStockCard, card(kClubs, 13), FLIP_ONE_CARD, kSavedScore,
     kSavedMoves + 1},
    {"the last stock card drawn in threes", lastStockCard, card(kClubs, 13), FLIP_THREE_CARDS, kSavedScore,
     kSavedMoves + 1},
    // The first tap comes before the first frame, whose tick finds the win.
    {"a game saved won", savedWon, kNoMove, FLIP_ONE_CARD, kSavedScore + 12 * 15, kSavedMoves},
};

void launchBeforeTheWin(GameHarness& game, const WinningMove& move) {
    writeSavedGame(move.position(), kSavedScore, kSavedMoves);
    DataManager* data = DataManager::getInstance();
    data->setCurPlayTime(kSavedSeconds);
    data->setFlipMode(move.flipMode);
    if (move.cardToTap == kNoMove) {
        game.launchBeforeFirstFrame();
        return;
    }
    game.launch();
    game.settle();
}

// The dialogs on the running scene, the result dialog among them.
int openDialogs(const GameHarness& game) {
    int count = 0;
    for (engine::Node* child : game.scene()->getChildren())
        count += dynamic_cast<UIBaseLayer*>(child) != nullptr;
    return count;
}

std::string label(UIOver* dialog, int tag) {
    engine::Node* node = dialogWidget(dialog, tag);
    return node ? node->text() : "<none>";
}

// From the winning tap (or the launch) until the celebration, every frame a
// tap on the next toolbar button: none may reach the toolbar, and the whole
// win runs to one result dialog with this game's numbers, the cards home, the
// game counted once.
TEST(WinByPlay, NoToolbarButtonAnswersFromTheWinningMoveToTheResult) {
    for (const WinningMove& move : kWinningMoves) {
        SCOPED_TRACE(move.name);
        GameHarness game;
        launchBeforeTheWin(game, move);
        MainScene* table = game.table();
        std::vector<engine::Node*> buttons;
        for (engine::Node* child : table->getFooter()->getChildren()) buttons.push_back(child);
        ASSERT_EQ(buttons.size(), MainScene::kToolbarButtonCount);
        const eGestures hand = DataManager::getInstance()->getGesture();

        if (move.cardToTap != kNoMove) {
            ASSERT_FALSE(table->getTouchMask()->isTouchEnabled());
            game.tap(game.card(move.cardToTap));
        }
        int firstDialogFrame = -1;
        for (int frame = 0; frame < 300 && !findVeil(game); ++frame) {
            game.tap(buttons[static_cast<size_t>(frame) % buttons.size()]);
            if (firstDialogFrame < 0 && openDialogs(game) > 0) firstDialogFrame = frame;
        }
        EXPECT_EQ(firstDialogFrame, -1) << "a toolbar button opened a dialog";
        ASSERT_TRUE(game.logged(kWinLine));
        UIOver* dialog = waitForResultDialog(game);
        ASSERT_NE(dialog, nullptr);
        game.wait(1);
        EXPECT_EQ(findResultDialog(game), dialog);
        EXPECT_EQ(openDialogs(game), 1);
        EXPECT_TRUE(table->getTouchMask()->isTouchEnabled()) << "until ok or again";
        EXPECT_EQ(table->getFooter()->getPositionY(), 0) << "the toolbar stayed";
        EXPECT_EQ(DataManager::getInstance()->getGesture(), hand);
        for (int slot = 2; slot <= 5; ++slot) EXPECT_EQ(game.pile(slot).size(), 13u) << slot;
        EXPECT_EQ(table->validate(), "");

        DataManager* data = DataManager::getInstance();
        const int seconds = data->getCurPlayTime();
        EXPECT_GE(seconds, kSavedSeconds);
        const int finalScore = tWinResult::finalScore(move.playScore, seconds);
        EXPECT_EQ(label(dialog, 402), std::to_string(finalScore));
        EXPECT_EQ(label(dialog, 403), formatPlayTime(seconds));
        EXPECT_EQ(label(dialog, 404), std::to_string(move.playMoves));
        EXPECT_EQ(data->getCurScore(), finalScore);
        EXPECT_EQ(data->getGameStats().won, 1);
        EXPECT_EQ(data->getBestScore(), finalScore);

        game.tap(dialogWidget(dialog, 801));
        game.wait(0.5f);
        EXPECT_FALSE(table->getTouchMask()->isTouchEnabled()) << "ok lifts it";
        EXPECT_EQ(findResultDialog(game), nullptr);
    }
}

// A win cut short before its dialog (the process ends during the cascade) is
// stored whole: the count, the fastest win and the best with its time bonus.
TEST(WinByPlay, AWinEndedDuringTheCascadeIsStoredWhole) {
    GameHarness game;
    DataManager::getInstance()->setBestResult(200, 500, 90);
    launchBeforeTheWin(game, kWinningMoves[0]);
    game.tap(game.card(card(kHearts, 12)));
    game.wait(0.5f);
    ASSERT_TRUE(game.logged(kWinLine));
    ASSERT_EQ(findVeil(game), nullptr) << "still collecting";
    game.relaunch();

    DataManager* data = DataManager::getInstance();
    const tGameStats stats = data->getGameStats();
    EXPECT_EQ(stats.won, 1);
    EXPECT_EQ(stats.fastestWin, kSavedSeconds);
    const Best best{data->getBestScore(), data->getBestTime(), data->getBestMove()};
    EXPECT_EQ(best, (Best{tWinResult::finalScore(kWinningMoves[0].playScore, kSavedSeconds), kSavedSeconds,
                          kSavedMoves + 1}));
    EXPECT_TRUE(game.cards().empty()) << "the won game is not restored";
}

}  // namespace
}  // namespace table_test
