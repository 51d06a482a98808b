// The win sequence on a restored won position: the cascade that carries the
// cards home (order, timing, z-order, score, glows, sounds), the foundation
// each suit goes to, the end animation and the result dialog it opens, and
// the two ways out of the dialog ("ok" and "again"), pressed once and twice.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "WinFixture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using engine::Vec2;

namespace table_test {
namespace {

constexpr const char* kFlashRed = "animation/Glimmer_hongdi.png";
constexpr const char* kFlashBlack = "animation/Glimmer_heidi.png";
constexpr const char* kDealSound = "music/deal.mp3";

bool near(const Vec2& a, const Vec2& b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }

// A glow just started at a point: a flash of the suit's colour still fading in, and particles.
bool glowStartedAt(const GameHarness& game, int suit, const Vec2& where) {
    const std::string flash = suit < kSpades ? kFlashRed : kFlashBlack;
    bool flashSeen = false, particlesSeen = false;
    for (engine::Node* child : game.table()->getChildren()) {
        if (!near(child->getPosition(), where)) continue;
        if (child->imageFile() == flash && child->getOpacity() < 60) flashSeen = true;
        if (dynamic_cast<engine::ParticleSystem*>(child)) particlesSeen = true;
    }
    return flashSeen && particlesSeen;
}

int countSounds(const std::vector<std::string>& sounds, const std::string& part) {
    int count = 0;
    for (const std::string& file : sounds) count += file.find(part) != std::string::npos;
    return count;
}

TEST(WinSequence, TwelveCardsFlyHomeOneEveryTenthOfASecond) {
    GameHarness game;
    ASSERT_TRUE(launchWon(game, wonPosition(10), {.score = 100, .seconds = 90, .moves = 40}));
    MainScene* table = game.table();
    const size_t soundMark = game.audio()->requests().size();
    EXPECT_TRUE(table->getTouchMask()->isTouchEnabled());
    EXPECT_FALSE(table->canArchive());
    EXPECT_FALSE(DataManager::getInstance()->isArchiveSucess());

    // Jacks, queens and kings, in heart, diamond, spade, club order within a rank.
    std::vector<int> expectedOrder;
    for (int rank = 11; rank <= 13; ++rank) {
        for (int suit = 0; suit < 4; ++suit) expectedOrder.push_back(card(suit, rank));
    }
    std::vector<int> landed;
    std::map<int, int> landFrame;
    int veilFrame = -1;
    for (int frame = 1; frame <= 90 && veilFrame < 0; ++frame) {
        game.step();
        for (int id : expectedOrder) {
            Poker* poker = game.card(id);
            if (landFrame.count(id)) continue;
            if (!BasePoker::isFoundationSlot(poker->getRowPosition())) {
                // Once it has left, above every pile.
                if (!near(poker->getPosition(), poker->getStartPostion()) &&
                    poker->getZOrder() != MainScene::kPileZOrder) {
                    EXPECT_EQ(poker->getZOrder(), MainScene::kMovingZOrder) << id;
                }
                continue;
            }
            landFrame[id] = frame;
            landed.push_back(id);
            EXPECT_EQ(poker->getZOrder(), MainScene::kPileZOrder);
            EXPECT_TRUE(near(poker->getPosition(), table->getEmptyPosition(2 + id / 13))) << id;
            EXPECT_TRUE(glowStartedAt(game, id / 13, poker->getPosition())) << "glow of card " << id;
        }
        if (findVeil(game)) veilFrame = frame;
    }
    ASSERT_EQ(landed, expectedOrder);
    for (size_t n = 0; n < expectedOrder.size(); ++n) {
        // The n-th card lands at n x 0.1 s. The engine shows an action's start
        // state on its first frame, and frames of 1/60 s do not add up to tenths
        // exactly: up to two frames late.
        const float landTime = landFrame[expectedOrder[n]] * kFrameTime;
        EXPECT_NEAR(landTime, 0.1f * (n + 1) + kFrameTime, 1.5f * kFrameTime) << "card " << n + 1;
    }
    EXPECT_EQ(veilFrame, landFrame[expectedOrder.back()]) << "the end animation starts with the last landing";
    // The collection's 15 a card, with the time bonus the win stores at once.
    EXPECT_EQ(DataManager::getInstance()->getCurScore(), tWinResult::finalScore(100 + 12 * 15, 90));

    const std::vector<std::string> sounds = soundsSince(game, soundMark);
    EXPECT_EQ(countSounds(sounds, "music/score"), 11);
    EXPECT_EQ(countSounds(sounds, "crown_appear"), 1);
    EXPECT_EQ(countSounds(sounds, "trophy_earned"), 0) << "not before the dialog";
    for (int slot = 2; slot <= 5; ++slot) EXPECT_EQ(game.pile(slot).size(), 13u) << slot;
}

// Each suit ends on a foundation of its own: where it already lies, else its
// own slot (heart 2, diamond 3, spade 4, club 5), else the lowest one left free.
TEST(WinSequence, EverySuitGoesToAFoundationOfItsOwn) {
    struct Case {
        const char* name;
        std::array<Home, 4> homes;
        std::array<int, 4> slotOfSuit;  // heart, diamond, spade, club
    };
    const Case cases[] = {
        {.name = "out of suit order",
         .homes = {Home{kSpades, 3}, Home{kClubs, 1}, Home{kHearts, 5}, Home{kDiamonds, 2}},
         .slotOfSuit = {4, 5, 2, 3}},
        {.name = "a club on the heart's slot, the heart's suit not begun",
         .homes = {Home{kClubs, 2}, Home{kDiamonds, 1}, Home{}, Home{}},
         .slotOfSuit = {5, 3, 4, 2}},
        {.name = "nothing home", .homes = {Home{}, Home{}, Home{}, Home{}}, .slotOfSuit = {2, 3, 4, 5}},
        {.name = "two suits displaced",
         .homes = {Home{kSpades, 1}, Home{kClubs, 1}, Home{}, Home{}},
         .slotOfSuit = {4, 5, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        ASSERT_TRUE(launchWon(game, wonPosition(c.homes)));
        ASSERT_NE(waitForResultDialog(game), nullptr);
        for (int suit = 0; suit < 4; ++suit) {
            const std::vector<BasePoker*> pile = game.pile(c.slotOfSuit[suit]);
            ASSERT_EQ(pile.size(), 13u) << "suit " << suit;
            for (int rank = 1; rank <= 13; ++rank) EXPECT_EQ(pile[rank - 1]->getID(), card(suit, rank));
        }
    }
}

TEST(WinSequence, EveryCardHomeStartsTheEndAnimationAtOnce) {
    GameHarness game;
    const size_t soundMark = game.audio() ? game.audio()->requests().size() : 0;
    ASSERT_TRUE(launchWon(game, wonPosition(13), {.score = 500}));
    EXPECT_NE(findVeil(game), nullptr);
    EXPECT_EQ(countSounds(soundsSince(game, soundMark), "music/score"), 0);
    EXPECT_EQ(DataManager::getInstance()->getCurScore(), 500);
}

// The end animation: the veil swallows touches, one of three movements plays,
// and when it completes the veil goes and the dialog opens (tag 103, z 100).
TEST(WinSequence, TheMovementsEndOpensTheResultDialogOnce) {
    for (bool alreadyOpen : {false, true}) {
        SCOPED_TRACE(alreadyOpen ? "a dialog with tag 103 is already there" : "no dialog yet");
        GameHarness game;
        ASSERT_TRUE(launchWon(game, wonPosition(13)));
        engine::Layout* veil = findVeil(game);
        ASSERT_NE(veil, nullptr);
        EXPECT_TRUE(veil->isTouchEnabled());
        auto* animation = dynamic_cast<engine::SkeletalAnimation*>(veil->getChildren().at(0).get());
        ASSERT_NE(animation, nullptr);
        const std::set<std::string> movements = {"1", "2", "3"};
        EXPECT_TRUE(movements.count(animation->currentMovement())) << animation->currentMovement();
        engine::Node* placeholder = nullptr;
        if (alreadyOpen) {
            placeholder = engine::Node::create();
            game.scene()->addChild(placeholder, 100, UIOver::kDialogTag);
        }
        const size_t soundMark = game.audio()->requests().size();
        for (int i = 0; i < 600 && findVeil(game); ++i) game.step();
        EXPECT_EQ(findVeil(game), nullptr);
        const std::vector<std::string> sounds = soundsSince(game, soundMark);
        if (alreadyOpen) {
            EXPECT_EQ(game.scene()->getChildByTag(UIOver::kDialogTag), placeholder);
            EXPECT_EQ(countSounds(sounds, "trophy_earned"), 0);
        } else {
            UIOver* dialog = findResultDialog(game);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getZOrder(), UIOver::kDialogZOrder);
            EXPECT_EQ(countSounds(sounds, "trophy_earned"), 1);
            EXPECT_TRUE(game.table()->getTouchMask()->isTouchEnabled()) << "until ok or again";
        }
    }
}

// "ok" and "again", each pressed once and twice within the closing slide.
TEST(WinSequence, OkClearsTheTableAndAgainDealsTheSameOrderOnce) {
    struct Case {
        const char* name;
        int button;
        int presses;
    };
    const Case cases[] = {
        {.name = "ok", .button = 801, .presses = 1},
        {.name = "ok twice", .button = 801, .presses = 2},
        {.name = "again", .button = 802, .presses = 1},
        {.name = "again twice", .button = 802, .presses = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        ASSERT_TRUE(launchWon(game, wonPosition(4), {.score = 80, .seconds = 100, .moves = 30}));
        std::vector<int> order(game.table()->getPokerOrder(), game.table()->getPokerOrder() + 52);
        UIOver* dialog = waitForResultDialog(game);
        ASSERT_NE(dialog, nullptr);
        game.wait(0.7f);  // the slide in
        // The second press finds the button where the slide has taken it.
        engine::Node* button = dialogWidget(dialog, c.button);
        const size_t soundMark = game.audio()->requests().size();
        for (int press = 0; press < c.presses; ++press) {
            game.tap(button);
            game.step(3);
        }
        if (c.button == 802) {
            EXPECT_EQ(countSounds(soundsSince(game, soundMark), kDealSound), c.presses) << "a deal per press";
        }
        game.wait(0.5f);
        EXPECT_EQ(findResultDialog(game), nullptr);
        MainScene* table = game.table();
        EXPECT_FALSE(table->getTouchMask()->isTouchEnabled() && c.button == 801);
        EXPECT_EQ(table->getFooter()->getPositionY(), 0) << "the toolbar is in";
        DataManager* data = DataManager::getInstance();
        EXPECT_EQ(data->getCurScore(), 0);
        EXPECT_EQ(data->getCurMoveTimes(), 0);
        EXPECT_EQ(data->getCurPlayTime(), 0);
        if (c.button == 801) {
            EXPECT_TRUE(game.cards().empty());
            for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) EXPECT_TRUE(game.pile(slot).empty());
            continue;
        }
        ASSERT_TRUE(game.waitForDeal());
        EXPECT_FALSE(table->getTouchMask()->isTouchEnabled());
        EXPECT_EQ(std::vector<int>(table->getPokerOrder(), table->getPokerOrder() + 52), order);
        // One clean deal: 52 distinct cards, 28 in the columns, 24 in the stock.
        std::set<int> ids;
        for (Poker* poker : game.cards()) ids.insert(poker->getID());
        EXPECT_EQ(game.cards().size(), 52u);
        EXPECT_EQ(ids.size(), 52u);
        size_t inColumns = 0;
        for (int slot = 6; slot <= 12; ++slot) inColumns += game.pile(slot).size();
        EXPECT_EQ(inColumns, 28u);
        EXPECT_EQ(table->getBeganVector().size(), 24u);
        EXPECT_EQ(table->getExtraVector().size(), 24u);
        EXPECT_TRUE(table->getDealVector().empty());
        EXPECT_EQ(DataManager::getInstance()->getShowingNumber(), 7);
        EXPECT_TRUE(table->isRunning());
        EXPECT_TRUE(table->canArchive());
        game.wait(1);
        EXPECT_FALSE(game.anyCardRuns(MainScene::kDealActionTag)) << "no second deal chain";
    }
}

}  // namespace
}  // namespace table_test
