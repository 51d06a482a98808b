// Tapping cards: where the table sends a tapped card (the four tap rules in
// their order, _pokerVector order as the tie-break), what a committed move
// writes (links, landing place, undo step, score, moves, sound, glow), and
// the feedback of a refused tap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Layout.h"

namespace {

using namespace table_test;

// Card ids run from 0 to 51, so -1 can't clash with one in a setup list.
constexpr int kDraw = -1;  // a setup action: tap the stock's top card
// The same value as kDraw, but the two never meet: kDraw is read only from setup, kSlot only from
// below.
constexpr int kSlot = -1;  // the card lands directly on the slot

// Column tops (and the cards under them that a move turns up) that accept
// none of the cards the cases move, unless a case overrides them.
DeckPlan inertTable() {
    // By rank these tops could take only queens, jacks and 10s. The cases tap aces, 2s, 3s, 7s, 8s
    // and a king, so a card finds a place only where its case planned one.
    DeckPlan plan;
    plan.top(0, diamond(13)).top(1, heart(13)).top(2, spade(13)).top(3, club(13));
    plan.top(4, diamond(12)).top(5, heart(12)).top(6, club(11));
    return plan;
}

// One row of the table that EachTapRuleInItsOrder walks: deal the plan, run the setup, tap one
// card, then compare what that last tap alone did.
struct TapCase {
    const char* name;
    DeckPlan plan;
    std::vector<int> setup;  // cards tapped first (kDraw: a draw)
    int tapped;
    // Slots 2 to 5 are the foundations and 6 to 12 the columns, so column c is slot 6 + c.
    int slot;           // where it must end
    int below;          // the card it must lie on, or kSlot
    int scoreDelta;     // of the last tap alone
    // A turned card is worth 5 points, so true here also adds 5 to scoreDelta.
    bool turned;        // the last tap turned up the card it uncovered
    // Compared with the step's deleteValue. It describes the state of the draw, not the tapped
    // card: in the list-order case a column card is tapped, yet 0 is recorded because a draw came
    // before.
    int extraIndex;     // recorded in the step: -1 before any draw, 0 after a one-card draw
    std::string sound;  // of the last tap (a prefix for the rising stacking series)
};

// Each case overrides a few inert tops. The card pushed out becomes unplanned and is dealt as
// filler: with the ace of hearts on column 0, the king of diamonds is the first spare card and
// takes deal position 0, the bottom of the stock.
std::vector<TapCase> tapCases() {
    std::vector<TapCase> cases;
    cases.push_back({"ace to the first empty foundation",
                     inertTable().top(0, heart(1)),
                     {},
                     heart(1),
                     2,
                     kSlot,
                     15,
                     false,
                     -1,
                     "music/score"});
    // The setup has already put the ace on slot 2, so this second tap shifts it to slot 3. It
    // scores nothing and has its own sound, but still counts as a move.
    cases.push_back({"an ace alone on a foundation moves to the next empty one",
                     inertTable().top(0, heart(1)),
                     {heart(1)},
                     heart(1),
                     3,
                     kSlot,
                     0,
                     false,
                     -1,
                     "music/card_serve.mp3"});
    // 15 for the foundation plus 5 for turning the queen of clubs gives 20.
    cases.push_back({"card onto the foundation of its suit",
                     inertTable().top(0, heart(1)).top(1, heart(2)).at(1, 0, club(12)),
                     {heart(1)},
                     heart(2),
                     2,
                     heart(1),
                     20,
                     true,
                     -1,
                     "music/score"});
    // Only the ace's departure empties column 0; without that setup tap the king would have
    // nowhere to go.
    cases.push_back({"king to the first empty column, turning the card it lay on",
                     inertTable().top(0, heart(1)).top(1, spade(13)).at(1, 0, club(12)),
                     {heart(1)},
                     spade(13),
                     6,
                     kSlot,
                     5,
                     true,
                     -1,
                     "music/flingcard1.mp3"});
    // The two setup taps clear column 1, since the 2 of hearts is turned up once the ace has gone.
    // The king then leaves slot 6 for slot 7; nothing lay under it, so no card turns and no points
    // are paid.
    cases.push_back({"a king alone in a column goes to the next empty column, not its own",
                     inertTable().top(0, spade(13)).top(1, heart(1)).at(1, 0, heart(2)),
                     {heart(1), heart(2)},
                     spade(13),
                     7,
                     kSlot,
                     0,
                     false,
                     -1,
                     "music/flingcard1.mp3"});
    // 8 of spades comes from the stock, so it lies after every dealt card in
    // _pokerVector: the 7 of hearts goes onto the 8 of clubs in column 4.
    {
        // The 9 of hearts is there to take the drawn 8 of spades, which leaves two black eights
        // open to the 7 of hearts. A search by column would stop at slot 9, while list order gives
        // slot 10.
        DeckPlan plan = inertTable().top(2, heart(7)).top(3, heart(9)).top(4, club(8)).at(2, 1, club(12));
        plan.stock = {spade(8)};
        cases.push_back({"column top chosen by list order, not by column",
                         plan,
                         {kDraw, spade(8)},
                         heart(7),
                         10,
                         club(8),
                         5,
                         true,
                         0,
                         "music/flingcard1.mp3"});
    }
    // The setup earns 15 + 20 = 35, so the full 15 can be taken off. The score stops at zero, and
    // a smaller one would hide part of the cost.
    cases.push_back({"foundation card back onto a column costs 15",
                     inertTable().top(0, spade(1)).top(1, spade(2)).at(1, 0, club(12)).top(2, heart(3)),
                     {spade(1), spade(2)},
                     spade(2),
                     8,
                     heart(3),
                     -15,
                     false,
                     -1,
                     "music/flingcard1.mp3"});
    // The setup lays the 7 of hearts on the 8 of spades. Tapping the 8 must then carry the 7 along
    // to column 3.
    cases.push_back({"a run moves with its lowest card",
                     inertTable()
                         .top(1, spade(8))
                         .at(1, 0, club(12))
                         .top(2, heart(7))
                         .at(2, 1, diamond(11))
                         .top(3, diamond(9)),
                     {heart(7)},
                     spade(8),
                     9,
                     diamond(9),
                     5,
                     true,
                     -1,
                     "music/flingcard1.mp3"});
    // With the ace and 2 of hearts home, the 3 would be next on slot 2. The 2 of spades lying on
    // it rules that out, so the pair goes to the 4 of spades.
    cases.push_back({"a card with a run on it never goes to a foundation",
                     inertTable()
                         .top(0, heart(1))
                         .top(1, heart(3))
                         .at(1, 0, club(12))
                         .top(2, spade(2))
                         .at(2, 1, diamond(11))
                         .top(3, heart(2))
                         .at(3, 2, heart(11))
                         .top(4, spade(4)),
                     {heart(1), heart(2), spade(2)},
                     heart(3),
                     10,
                     spade(4),
                     5,
                     true,
                     -1,
                     "music/flingcard1.mp3"});
    return cases;
}

TEST(PlayTap, EachTapRuleInItsOrder) {
    for (const TapCase& c : tapCases()) {
        SCOPED_TRACE(c.name);
        PlayTable play;
        play.deal(c.plan);
        for (int action : c.setup) {
            if (action == kDraw) {
                play.draw();
            } else {
                play.tapCard(action);
            }
        }
        // Everything from here to the tap is read after the setup, so the differences checked
        // later belong to the last tap only.
        MainScene* table = play.table();
        Poker* moved = play.card(c.tapped);
        const int from = moved->getRowPosition();
        BasePoker* uncovered = moved->getPrePoker();
        const int scoreBefore = play.data()->getCurScore();
        const int movesBefore = play.data()->getCurMoveTimes();
        const int stepsBefore = play.stepCount();
        // Drops the setup's sounds, so that the count of one below holds for the last tap.
        play.takeSounds();

        // Not tapCard, which settles before it returns: the mask would be down again before it
        // could be checked.
        play.game.tap(play.visiblePoint(c.tapped));
        EXPECT_TRUE(table->getTouchMask()->isTouchEnabled()) << "the flight runs behind the touch mask";
        ASSERT_TRUE(play.game.settle());

        EXPECT_EQ(moved->getRowPosition(), c.slot);
        // A slot is itself the bottom link of its pile, so the first card on an empty pile links
        // to the slot as it would to a card.
        BasePoker* expectedBelow = c.below == kSlot ? static_cast<BasePoker*>(play.game.slot(c.slot))
                                                    : static_cast<BasePoker*>(play.card(c.below));
        EXPECT_EQ(moved->getPrePoker(), expectedBelow);
        EXPECT_EQ(expectedBelow->getNextPoker(), moved);
        // Cards on a foundation share the slot's position. In a column only a card lying on
        // another card is shifted by the show space; the first one sits exactly on the slot.
        engine::Vec2 landing = expectedBelow->getPosition();
        if (c.below != kSlot && BasePoker::isTableauSlot(c.slot)) landing.y += table->getShowSpace();
        EXPECT_EQ(moved->getPosition(), landing);
        EXPECT_EQ(moved->getZOrder(), 1);
        EXPECT_FALSE(moved->isMoving());
        EXPECT_FALSE(table->getTouchMask()->isTouchEnabled());
        // Runs only for the two cases that move a pair; in the others nothing lies on the moved
        // card.
        for (BasePoker* p = moved->getNextPoker(); p; p = p->getNextPoker()) {
            EXPECT_EQ(p->getRowPosition(), c.slot) << "the run carries the new slot";
            EXPECT_EQ(p->getPosition(),
                      p->getPrePoker()->getPosition() + engine::Vec2(0, table->getShowSpace()));
        }
        // This may be the slot rather than a card, when the moved card was alone in its pile.
        if (uncovered) {
            EXPECT_EQ(uncovered->getNextPoker(), nullptr) << "what lay below is the top of its pile now";
        }

        EXPECT_EQ(play.data()->getCurScore(), scoreBefore + c.scoreDelta);
        EXPECT_EQ(play.scoreText(), std::to_string(scoreBefore + c.scoreDelta));
        EXPECT_EQ(play.data()->getCurMoveTimes(), movesBefore + 1);
        EXPECT_EQ(play.movesText(), std::to_string(movesBefore + 1));
        ASSERT_EQ(play.stepCount(), stepsBefore + 1);
        // The step keeps the slot the card left and the score before the move. For the 2 of hearts
        // case that is slot 7, turned, -1 and 15, although the score has become 35 by now.
        EXPECT_EQ(play.lastStep(), (Step{c.tapped, from, c.turned, c.extraIndex, scoreBefore}));

        const std::vector<std::string> sounds = play.takeSounds();
        // One sound even when a card was turned: the turn adds none of its own.
        ASSERT_EQ(sounds.size(), 1u);
        // A starts-with test. The number in the score sounds depends on how many arrivals came
        // shortly before, so those cases give only the common prefix.
        EXPECT_EQ(sounds[0].rfind(c.sound, 0), 0u) << sounds[0];
    }
}

// Moving the last face-up card off a face-down one squeezes it face up.
TEST(PlayTap, TheUncoveredCardTurnsWithASqueezeAndThenTakesTouches) {
    PlayTable play;
    play.deal(inertTable().top(1, spade(13)).top(0, heart(1)).at(1, 0, club(12)));
    play.tapCard(heart(1));
    Poker* under = play.card(club(12));
    const engine::Vec2 place = under->getPosition();
    // Read after the ace has settled, so only the queen's turn can change it. The king was face up
    // already.
    const int faceUpBefore = play.data()->getShowingNumber();
    play.game.tap(play.visiblePoint(spade(13)));

    // The jitter of a refused tap runs under the same tag.
    EXPECT_EQ(under->getNumberOfRunningActionsByTag(1001), 1u);
    EXPECT_FALSE(under->isShowing()) << "the face shows half-way through";
    // 15 for the ace and 5 for the queen, paid while her face is still down.
    EXPECT_EQ(play.data()->getCurScore(), 20) << "+5 is paid at the commit";
    play.game.wait(0.1f);
    EXPECT_LT(under->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(under->getScaleY(), 1.0f);
    EXPECT_GT(under->getPositionX(), place.x);
    // Place and scale must come back exactly, because a card laid on this one takes its landing
    // point from this position.
    ASSERT_TRUE(play.game.settle());
    EXPECT_TRUE(under->isShowing());
    EXPECT_TRUE(under->isTouchEnabled());
    EXPECT_EQ(under->getPosition(), place);
    EXPECT_FLOAT_EQ(under->getScaleX(), 1.0f);
    EXPECT_EQ(play.data()->getShowingNumber(), faceUpBefore + 1);
}

TEST(PlayTap, ACardOnAFoundationGlowsWhenItLands) {
    PlayTable play;
    play.deal(inertTable().top(0, diamond(1)));
    engine::Vec2 slot = play.game.slot(2)->getPosition();
    play.game.tap(play.visiblePoint(diamond(1)));
    EXPECT_EQ(play.game.findByImage("animation/Glimmer_fangkuai.plist"), nullptr) << "not before it lands";
    play.game.settle();
    // The cast gives null for a missing node and for one of another type, so the assertion below
    // covers both. It also relies on settle returning while the glow is still alive.
    auto* glow =
        dynamic_cast<engine::ParticleSystem*>(play.game.findByImage("animation/Glimmer_fangkuai.plist"));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getParent(), play.table());
    EXPECT_EQ(glow->getZOrder(), 1);
    EXPECT_EQ(glow->getPosition(), slot);
    EXPECT_EQ(glow->getPositionType(), engine::ParticleSystem::PositionType::Grouped);
    EXPECT_TRUE(glow->isAutoRemoveOnFinish());
    engine::Node* flash = play.game.findByImage("animation/Glimmer_hongdi.png");
    ASSERT_NE(flash, nullptr);
    // Below the order of 1 that a landed card has, so the flash lies behind the card and the glow
    // does not.
    EXPECT_EQ(flash->getZOrder(), 0);
    EXPECT_EQ(flash->getPosition(), slot);
    play.game.wait(0.9f);
    EXPECT_EQ(play.game.findByImage("animation/Glimmer_hongdi.png"), nullptr)
        << "the flash is gone within 0.8 s";
}

TEST(PlayTap, ARefusedTapJittersWithTheErrorSoundAndChangesNothing) {
    PlayTable play;
    // The 7 of hearts needs a black 8 on a column or the 6 of hearts on a foundation, and this
    // deal offers neither.
    play.deal(inertTable().top(2, heart(7)));
    Poker* card = play.card(heart(7));
    const engine::Vec2 place = card->getPosition();
    const std::vector<int> column = play.pileIds(8);

    play.game.tap(play.visiblePoint(heart(7)));
    EXPECT_EQ(card->getNumberOfRunningActionsByTag(1001), 1u);
    EXPECT_FALSE(play.table()->getTouchMask()->isTouchEnabled()) << "the jitter runs without the mask";
    EXPECT_EQ(play.takeSounds(), std::vector<std::string>{"music/error.mp3"});
    // Tracks the largest sideways offset over four frames. One frame's reading alone could catch
    // the card as it passes its resting place.
    float widest = 0;
    for (int frame = 0; frame < 4; ++frame) {
        widest = std::max(widest, std::fabs(card->getPositionX() - place.x));
        EXPECT_EQ(card->getPositionY(), place.y);
        // A second tap while it still shakes: no second jitter, no sound.
        if (frame == 1)
            play.game.tap(play.visiblePoint(heart(7)));
        else
            play.game.step();
    }
    EXPECT_LE(widest, 12.0f);
    EXPECT_GT(widest, 0.0f);
    // The check after the first tap emptied the list, so a sound found here could only come from
    // the second tap.
    EXPECT_TRUE(play.takeSounds().empty());
    ASSERT_TRUE(play.game.settle());
    EXPECT_EQ(card->getPosition(), place);
    EXPECT_EQ(play.pileIds(8), column);
    // A refused tap is no move: it is not counted and leaves no step to undo.
    EXPECT_EQ(play.data()->getCurMoveTimes(), 0);
    EXPECT_EQ(play.stepCount(), 0);
}

TEST(PlayTap, ARefusedTapThatMovedTheCardFliesBackThenJittersBehindTheMask) {
    PlayTable play;
    play.deal(inertTable().top(2, heart(7)));
    Poker* card = play.card(heart(7));
    const engine::Vec2 place = card->getPosition();
    // Taken before the press, because visiblePoint follows the card and would give another point
    // once it has been dragged.
    const engine::Vec2 from = play.visiblePoint(heart(7));
    play.game.press(from);
    play.game.move(from + engine::Vec2(8, 6));  // 10 units: still a tap
    play.game.release(from + engine::Vec2(8, 6));
    EXPECT_TRUE(play.takeSounds().empty()) << "the error sound waits for the flight back";
    // Unlike a refused tap that left the card in place, this one has a flight to protect, so the
    // mask is up from the release.
    EXPECT_TRUE(play.table()->getTouchMask()->isTouchEnabled());
    // Long enough for the flight back to end and the jitter to begin, but not for the jitter to
    // finish.
    play.game.wait(0.1f);
    EXPECT_EQ(card->getNumberOfRunningActionsByTag(1001), 1u);
    EXPECT_TRUE(play.table()->getTouchMask()->isTouchEnabled()) << "the mask holds through the jitter";
    EXPECT_EQ(play.takeSounds(), std::vector<std::string>{"music/error.mp3"});
    ASSERT_TRUE(play.game.settle());
    EXPECT_EQ(card->getPosition(), place);
    EXPECT_FALSE(play.table()->getTouchMask()->isTouchEnabled());
    EXPECT_EQ(play.data()->getCurMoveTimes(), 0);
}

}  // namespace
