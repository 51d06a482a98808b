// The card model and the card and slot views: identity, comparisons, pile
// chains, the tableau cascade of position, scale and draw order, the face-up
// count, card backs and slot outlines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "cards/EmptyPoker.h"
#include "cards/Poker.h"
#include "data/DataManager.h"
#include "data/JsonManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

using table_test::GameHarness;

// Cards made outside a table, kept alive by the fixture.
class CardModelTest : public ::testing::Test {
  protected:
    // Gives back the one reference that makeCard or makeSlot took for each entry. GoogleTest runs
    // this before it destroys the fixture, so the harness still exists while the cards go.
    void TearDown() override {
        for (engine::Ref* ref : _kept) ref->release();
        _kept.clear();
    }

    // The extra retain keeps the card alive although no parent node holds it; the entry in _kept
    // is what balances it. Calling this twice with one id makes two separate cards, which the
    // comparison cases rely on.
    Poker* makeCard(int id) {
        Poker* poker = Poker::create(id);
        poker->retain();
        _kept.push_back(poker);
        return poker;
    }
    EmptyPoker* makeSlot(int slot) {
        EmptyPoker* emptyPoker = EmptyPoker::create(slot);
        emptyPoker->retain();
        _kept.push_back(emptyPoker);
        return emptyPoker;
    }
    // A tableau column on `slot`: cards with the 1136-high spacings, linked
    // bottom up, the first `faceDown` face down and the rest face up.
    std::vector<Poker*> makeColumn(EmptyPoker* slot, const std::vector<int>& ids, size_t faceDown) {
        std::vector<Poker*> column;
        BasePoker* below = slot;
        for (size_t i = 0; i < ids.size(); ++i) {
            Poker* poker = makeCard(ids[i]);
            // The first step applies above a face-up card, the second above a face-down one: the
            // card that follows sits 40 or 17 lower.
            poker->setFollowDelta(-40, -17);
            // With faceDown 3 and five ids, indices 0 to 2 stay face down and 3 and 4 are turned
            // up.
            poker->setShowing(i >= faceDown);
            // Both directions have to be linked: the walk to the top card and the cascades go up
            // the pile, the walk to the slot goes down it.
            below->setNextPoker(poker);
            poker->setPrePoker(below);
            below = poker;
            column.push_back(poker);
        }
        // Not a no-op: setting the row on the slot passes it to every card linked above, so this
        // has to come after the loop. The cards' row decides whether position and scale cascade.
        slot->setRowPosition(slot->getRowPosition());
        return column;
    }

    GameHarness _harness;  // a clean engine and store; nothing launched

  private:
    // Holds one reference per entry, for cards and slots alike.
    std::vector<engine::Ref*> _kept;
};

// An id is suit times 13 plus rank minus 1, with the suits in the order heart, diamond, spade,
// club. Id 25 is 1 * 13 + 12, the king of diamonds. The cases take the first and last id of each
// suit, where an off-by-one would show.
TEST_F(CardModelTest, IdGivesSuitAndRank) {
    struct Case {
        int id;
        BasePoker::Type type;
        int rank;
    };
    const Case cases[] = {
        {0, BasePoker::Heart, 1},     {12, BasePoker::Heart, 13}, {13, BasePoker::Diamond, 1},
        {25, BasePoker::Diamond, 13}, {26, BasePoker::Spade, 1},  {38, BasePoker::Spade, 13},
        {39, BasePoker::Club, 1},     {51, BasePoker::Club, 13},
    };
    for (const Case& c : cases) {
        Poker* poker = makeCard(c.id);
        EXPECT_EQ(poker->getID(), c.id);
        EXPECT_EQ(poker->getType(), c.type) << "id " << c.id;
        EXPECT_EQ(poker->getNumber(), c.rank) << "id " << c.id;
        EXPECT_FALSE(poker->isShowing());
        EXPECT_FALSE(poker->isEmptyPoker());
        EXPECT_FALSE(poker->isTouchEnabled());
    }
    // A slot has no card identity, so id and number are both -1, and its index is kept as its row.
    EmptyPoker* slot = makeSlot(7);
    EXPECT_EQ(slot->getID(), -1);
    EXPECT_EQ(slot->getType(), BasePoker::None);
    EXPECT_EQ(slot->getNumber(), -1);
    EXPECT_EQ(slot->getRowPosition(), 7);
    EXPECT_TRUE(slot->isEmptyPoker());
}

// The order test asks whether b is exactly one rank above a, whatever the suits. Ids 12 and 13 are
// neighbours as numbers, but they are the king of hearts and the ace of diamonds, so comparing raw
// ids would wrongly accept them.
TEST_F(CardModelTest, ComparisonsFollowColourRankAndSuit) {
    struct Case {
        int a, b;
        bool oppositeColour;  // a.compareType(b)
        bool bOneAbove;       // a.compareOrder(b)
        bool sameSuit;        // a.isSameType(b)
    };
    const Case cases[] = {
        {6, 33, true, true, false},     // red 7 of hearts, black 8 of spades
        {33, 6, true, false, false},    // the other way round: colour is symmetric, order is not
        {6, 20, false, true, false},    // red 7 of hearts, red 8 of diamonds
        {26, 39, false, false, false},  // ace of spades, ace of clubs: both black
        {11, 12, false, true, true},    // queen and king of hearts
        {12, 13, false, false, false},  // a king has nothing above it
        {51, 0, true, false, false},    // king of clubs, ace of hearts
    };
    for (const Case& c : cases) {
        Poker* a = makeCard(c.a);
        Poker* b = makeCard(c.b);
        EXPECT_EQ(a->compareType(b), c.oppositeColour) << c.a << " vs " << c.b;
        EXPECT_EQ(a->compareOrder(b), c.bOneAbove) << c.a << " vs " << c.b;
        EXPECT_EQ(a->isSameType(b), c.sameSuit) << c.a << " vs " << c.b;
    }
}

// The ids include three aces because a slot's rank is -1: were it 0, a plain plus-one comparison
// would put an ace directly above an empty slot.
TEST_F(CardModelTest, SlotsNeverMatchByColourOrRank) {
    EmptyPoker* slot = makeSlot(2);
    EmptyPoker* other = makeSlot(3);
    for (int id : {0, 13, 26, 51}) {
        Poker* poker = makeCard(id);
        EXPECT_FALSE(slot->compareType(poker));
        EXPECT_FALSE(poker->compareType(slot));
        EXPECT_FALSE(slot->compareOrder(poker));
        EXPECT_FALSE(slot->isSameType(poker));
    }
    // Two slots do count as the same suit, since both have the type None. Code that compares suits
    // has to rule out slots separately.
    EXPECT_TRUE(slot->isSameType(other));
}

// Asking for the last card looks strictly above the caller, so the top card gets null rather than
// itself. Asking for the former one walks down to the slot, and the slot itself gets null.
TEST_F(CardModelTest, ChainOperations) {
    EmptyPoker* slot = makeSlot(6);
    std::vector<Poker*> column = makeColumn(slot, {10, 20, 30, 40, 50}, 0);
    EXPECT_EQ(slot->getLastPoker(), column[4]);
    EXPECT_EQ(column[1]->getLastPoker(), column[4]);
    EXPECT_EQ(column[4]->getLastPoker(), nullptr) << "the top card has nothing on it";
    EXPECT_EQ(column[3]->getFormerPoker(), slot);
    EXPECT_EQ(slot->getFormerPoker(), nullptr);

    // A row change spreads upwards only: cards 2 to 4 take row 9, while cards 0 and 1 and the slot
    // keep 6.
    column[2]->setRowPosition(9);
    const int expected[] = {6, 6, 9, 9, 9};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(column[i]->getRowPosition(), expected[i]) << "card " << i;
    EXPECT_EQ(slot->getRowPosition(), 6);
}

TEST_F(CardModelTest, TableauColumnCascadesPositionByFace) {
    EmptyPoker* slot = makeSlot(8);
    std::vector<Poker*> column = makeColumn(slot, {1, 2, 3, 4, 5}, 3);
    column[0]->setPosition(100, 700);
    // The gap depends on the lower card's face. Cards 0 to 2 are face down and give three steps of
    // 17, 700 to 649; card 3 is face up and gives 40, down to 609.
    const float expectedY[] = {700, 683, 666, 649, 609};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(column[i]->getPositionX(), 100) << "card " << i;
        EXPECT_FLOAT_EQ(column[i]->getPositionY(), expectedY[i]) << "card " << i;
    }
    // The vector form cascades the same way.
    column[0]->setPosition(engine::Vec2(50, 500));
    // 500 less three steps of 17 and one of 40 is 409.
    EXPECT_EQ(column[4]->getPosition(), engine::Vec2(50, 409));
    // setLocation moves one card only.
    column[0]->setLocation({0, 0});
    // Card 1 stays at 500 - 17 = 483 although the card under it has gone to the origin.
    EXPECT_EQ(column[1]->getPosition(), engine::Vec2(50, 483));
}

TEST_F(CardModelTest, OutsideTheTableauNothingCascades) {
    for (int slotIndex : {0, 1, 3}) {
        EmptyPoker* slot = makeSlot(slotIndex);
        std::vector<Poker*> pile = makeColumn(slot, {0, 1}, 0);
        // The upper card is placed first, so a cascade from the lower one would overwrite its
        // position and be caught.
        pile[1]->setPosition(10, 10);
        pile[0]->setPosition(300, 300);
        pile[0]->setScale(1.04f);
        EXPECT_EQ(pile[1]->getPosition(), engine::Vec2(10, 10)) << "slot " << slotIndex;
        EXPECT_FLOAT_EQ(pile[1]->getScale(), 1.0f) << "slot " << slotIndex;
    }
    // A slot moves alone too.
    EmptyPoker* column = makeSlot(6);
    std::vector<Poker*> pile = makeColumn(column, {7}, 0);
    pile[0]->setPosition(1, 1);
    // Position cascades from a card but not from a slot, even in a column. Draw order differs:
    // there a change on the slot does reach the cards.
    column->setPosition(200, 200);
    EXPECT_EQ(pile[0]->getPosition(), engine::Vec2(1, 1));
}

// Scaling starts at the middle card: the one above follows, the one below keeps its size.
TEST_F(CardModelTest, ScaleCascadesUpATableauRun) {
    EmptyPoker* slot = makeSlot(12);
    std::vector<Poker*> column = makeColumn(slot, {1, 2, 3}, 1);
    column[1]->setScale(1.04f);
    EXPECT_FLOAT_EQ(column[0]->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(column[1]->getScale(), 1.04f);
    EXPECT_FLOAT_EQ(column[2]->getScale(), 1.04f);
}

TEST_F(CardModelTest, LiftingARunKeepsItStackedInOrder) {
    engine::Node* table = engine::Node::create();
    table->retain();
    EmptyPoker* slot = makeSlot(9);
    table->addChild(slot);
    std::vector<Poker*> column = makeColumn(slot, {1, 2, 3}, 0);
    // Added top card first, so the order of arrival is upside down.
    for (int i = 2; i >= 0; --i) table->addChild(column[i], 1);
    // Covers both the lift to a high layer and the return to the layer the cards were added on;
    // the stacking has to hold after each change.
    for (int z : {300, 1}) {
        slot->setZOrder(z);
        EXPECT_EQ(column[0]->getZOrder(), z);
        std::vector<engine::Node*> drawn = table->sortedChildren();
        std::vector<engine::Node*> cardsDrawn;
        for (engine::Node* node : drawn) {
            // The slot is a child of the table too and has to be filtered out before the cards are
            // counted.
            if (dynamic_cast<Poker*>(node)) cardsDrawn.push_back(node);
        }
        ASSERT_EQ(cardsDrawn.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cardsDrawn[i], column[i]) << "z " << z << " card " << i;
    }
    table->release();
}

TEST_F(CardModelTest, FaceUpCountCountsChangesOnly) {
    DataManager* data = DataManager::getInstance();
    // The count lives in the shared DataManager, not in the card, so the test sets its own
    // starting point.
    data->setShowingNumber(0);
    Poker* poker = makeCard(5);
    // A new card is already face down, so this must not take the count to -1.
    poker->setShowing(false);
    EXPECT_EQ(data->getShowingNumber(), 0) << "turning down a face-down card";
    poker->setShowing(true);
    poker->setShowing(true);
    EXPECT_EQ(data->getShowingNumber(), 1) << "turning up twice counts once";
    poker->setShowing(false);
    EXPECT_EQ(data->getShowingNumber(), 0);
}

// Ranks 1, 11, 12 and 13 print as letters and the others as numbers: id 22 is 13 + 9, the 10 of
// diamonds.
TEST_F(CardModelTest, DebugLineNamesSuitAndRank) {
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {0, "\u2665\uFE0FA"},  {22, "\u2666\uFE0F10"}, {36, "\u2660\uFE0FJ"},
        {50, "\u2663\uFE0FQ"}, {12, "\u2665\uFE0FK"},
    };
    for (const Case& c : cases) EXPECT_EQ(makeCard(c.id)->pokerText(), c.text);
    EXPECT_EQ(makeSlot(4)->pokerText(), "\u7A7A");
    makeCard(1)->printfPokerNumber();
    EXPECT_TRUE(_harness.logged("========poker:\u2665\uFE0F2======="));
}

// With the content tables loaded: the pictures of faces, backs and outlines.
class CardPictureTest : public CardModelTest {
  protected:
    // Launching loads the content tables that the picture lookups need. The plain model tests do
    // without it.
    void SetUp() override { _harness.launch(); }
};

TEST_F(CardPictureTest, CardBackChangeReachesFaceDownCardsAtOnceAndFaceUpOnesLater) {
    Poker* down = makeCard(3);
    Poker* up = makeCard(4);
    up->setShowing(true);
    // Read before the change, because the name follows the back that is currently chosen.
    const std::string oldBack = down->getBackName();
    const std::string face = up->imageFile();
    ASSERT_FALSE(oldBack.empty());
    EXPECT_EQ(face, JsonManager::getInstance()->getPokerResource(4));
    EXPECT_GT(up->getContentSize().width, 0) << "a card takes the size of its picture";

    // Choosing a back changes the stored setting; the cards pick it up in updateBackground. A
    // face-up card keeps its face picture then and shows the new back once it is turned down.
    DataManager::getInstance()->setPokerBgWithID(202);
    down->updateBackground();
    up->updateBackground();
    // Makes sure back 202 differs from the one in use before, otherwise the next check would prove
    // nothing.
    EXPECT_NE(down->imageFile(), oldBack);
    EXPECT_EQ(down->imageFile(), JsonManager::getInstance()->getExteriorWithID(202)->resources);
    EXPECT_EQ(up->imageFile(), face);
    up->setShowing(false);
    EXPECT_EQ(up->imageFile(), down->imageFile());
}

TEST_F(CardPictureTest, SlotsShowTheirOutlineAndTheWasteIsInvisibleButSized) {
    JsonManager* json = JsonManager::getInstance();
    // Indexed by slot: 0 and 1 share the stock outline, 2 to 5 use the foundation one and 6 the
    // column one.
    const std::string expected[] = {json->getPokerDiBegan(), json->getPokerDiBegan(), json->getPokerDiOrder(),
                                    json->getPokerDiOrder(), json->getPokerDiOrder(), json->getPokerDiOrder(),
                                    json->getPokerDiDeal()};
    for (int slotIndex = 0; slotIndex <= 6; ++slotIndex) {
        EXPECT_EQ(makeSlot(slotIndex)->imageFile(), expected[slotIndex]) << "slot " << slotIndex;
    }
    EmptyPoker* stock = makeSlot(0);
    EmptyPoker* waste = makeSlot(1);
    EXPECT_GT(stock->getContentSize().width, 0);
    // The waste carries the stock's outline at opacity 0, so it has the same size as the stock
    // without being seen.
    EXPECT_EQ(waste->getContentSize(), stock->getContentSize());
    ASSERT_NE(waste->getBackgroundImageNode(), nullptr);
    EXPECT_EQ(waste->getBackgroundImageNode()->getOpacity(), 0);
    EXPECT_EQ(stock->getBackgroundImageNode()->getOpacity(), 255);
    EXPECT_FALSE(stock->isTouchEnabled());
}

}  // namespace
