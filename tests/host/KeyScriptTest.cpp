// The desktop's keys and wheel, played by headless scripts (`key NAME`,
// `wheel DY`), which hand them to the game as the window does: Escape on each
// dialog and the start panel, the help text's scrolling, a keyboard game that
// moves cards and is refused, and redo.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DumpQueries.h"
#include "HostTestSupport.h"
#include "model/CardIds.h"

namespace {

using namespace hosttest;

const std::string kAssets = KLONDIKE_TEST_ASSETS;
// This deal (the clock's start seeds it) has the ace of spades on column 10,
// the jack of diamonds on column 8 that fits the queen of clubs on column 7,
// and the nine of hearts on column 11 that fits column 10's card under the ace.
const std::string kNow = "1700000000";
constexpr int kAceOfSpades = cardids::spade(1);
constexpr int kJackOfDiamonds = cardids::diamond(11);
constexpr int kNineOfHearts = cardids::heart(9);

// The toolbar's buttons and the settings dialog's, in design points.
const std::string kSettingsButton = "32 45";
const std::string kTrophyButton = "320 45";
const std::string kHelpButton = "310 510";
const std::string kThemesButton = "486 510";
const std::string kStock = "582 920";

// The first key only shows the focus, on the stock.
const std::string kShowFocus = "key Right\n";
// From the stock: the column below it, then along the row.
const std::string kFocusColumn10 = "key Down\nkey Left\nkey Left\n";

class KeyScriptTest : public ScratchTest {
  protected:
    // Runs the script on a fresh deal (dealt by 3 s); each `dump -` gives one document.
    std::vector<rapidjson::Document> play(const std::string& script, const std::string& dataDir = "") {
        std::vector<std::string> arguments{"--headless", "--assets", kAssets,    "--now", kNow,
                                           "--lang",     "en",       "--script", "-"};
        if (!dataDir.empty()) arguments.insert(arguments.end(), {"--data-dir", dataDir});
        const Finished run = runKlondike(arguments, "wait 3\n" + script);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<rapidjson::Document> dumps;
        for (const std::string& line : linesOf(run.out)) {
            dumps.emplace_back();
            EXPECT_TRUE(parseJson(line, dumps.back())) << line.substr(0, 200);
        }
        return dumps;
    }
};

void walk(const rapidjson::Value& node, const std::function<void(const rapidjson::Value&)>& visit) {
    visit(node);
    for (const auto& child : node["children"].GetArray()) walk(child, visit);
}

// What is open, bottom first: the dialogs the scene shows, and "start panel".
std::vector<std::string> openOnTop(const rapidjson::Value& scene) {
    std::vector<std::string> open;
    for (const auto& child : scene["children"].GetArray()) {
        const std::string type = child["type"].GetString();
        if (type == "MainScene") {
            for (const auto& part : child["children"].GetArray()) {
                if (part["z"].GetInt() == 200 && part["visible"].GetBool()) open.push_back("start panel");
            }
        } else if (child["visible"].GetBool()) {
            open.push_back(type);
        }
    }
    return open;
}

int slotOfCard(const rapidjson::Value& scene, int card) {
    for (const auto& [id, slot, up] : cardsOf(scene)) {
        if (id == card) return slot;
    }
    return -1;
}

std::vector<float> boxOf(const rapidjson::Value& node) {
    std::vector<float> box;
    for (const auto& value : node["box"].GetArray()) box.push_back(value.GetFloat());
    return box;
}

const rapidjson::Value& cardNode(const rapidjson::Value& scene, int card) {
    const rapidjson::Value* node = findNode(
        scene, [&](const rapidjson::Value& n) { return n.HasMember("card") && n["card"].GetInt() == card; });
    EXPECT_NE(node, nullptr) << "no card " << card;
    return *node;
}

// The texts of the table's labels: "Score:", its value, "Moves:", ...
std::string labelAfter(const rapidjson::Value& scene, const std::string& caption) {
    bool next = false;
    std::string value;
    walk(scene, [&](const rapidjson::Value& node) {
        if (!node.HasMember("text") || !value.empty()) return;
        if (next) value = node["text"].GetString();
        next = caption == node["text"].GetString();
    });
    return value;
}

TEST_F(KeyScriptTest, EscapeClosesWhatIsOnTopAsItsCloseButtonWouldElseItIsTheBackKey) {
    const std::string settings = "tap " + kSettingsButton + "\nwait 1\n";
    struct Case {
        std::string opening;
        std::string key;
        std::vector<std::string> open;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {settings, "Escape", {"UIGameSetting"}, {}},
        {settings + "tap " + kHelpButton + "\nwait 1\n",
         "Escape",
         {"UIGameSetting", "UIHelp"},
         {"UIGameSetting"}},
        {settings + "tap " + kThemesButton + "\nwait 1\n",
         "Escape",
         {"UIGameSetting", "UIExteriorSetting"},
         {"UIGameSetting"}},
        {"tap " + kTrophyButton + "\nwait 1\n", "Escape", {"UIStatistics"}, {}},
        {"key n\nwait 1\n", "Escape", {"start panel"}, {}},
        // Nothing open: the back key's exit dialog, which Escape closes as its NO.
        {"key Escape\nwait 1\n", "Escape", {"DialogueTipForAndroid"}, {}},
        // Backspace is the back key whatever is open.
        {settings, "BackSpace", {"UIGameSetting"}, {"UIGameSetting", "DialogueTipForAndroid"}},
        {"key n\nwait 1\n", "Backspace", {"start panel"}, {"start panel", "DialogueTipForAndroid"}},
    };
    for (const Case& c : cases) {
        const auto dumps = play(c.opening + "dump -\nkey " + c.key + "\nwait 1\ndump -\n");
        ASSERT_EQ(dumps.size(), 2u) << c.opening;
        EXPECT_EQ(openOnTop(dumps[0]["scene"]), c.open) << c.opening;
        EXPECT_EQ(openOnTop(dumps[1]["scene"]), c.after) << c.opening << "key " << c.key;
    }
}

TEST_F(KeyScriptTest, TheWheelAndTheKeysScrollTheHelpTextClampedAtBothEnds) {
    constexpr int kContentTag = 602;
    constexpr int kAreaTag = 601;
    constexpr float kLine = 40;  // the points of one line, a wheel notch or an arrow
    const std::vector<std::string> steps = {"key Down",     "wheel -2", "key End", "key Down", "key PageUp",
                                            "key PageDown", "key Home", "key Up",  "wheel 5",  "wheel -1000"};
    std::string script = "tap " + kSettingsButton + "\nwait 1\ntap " + kHelpButton + "\nwait 1\ndump -\n";
    for (const std::string& step : steps) script += step + "\ndump -\n";
    const auto dumps = play(script);
    ASSERT_EQ(dumps.size(), steps.size() + 1);

    const rapidjson::Value* area = nodeTagged(dumps[0]["scene"], kAreaTag);
    const rapidjson::Value* content = nodeTagged(dumps[0]["scene"], kContentTag);
    ASSERT_TRUE(area && content);
    const float areaHeight = (*area)["size"][1].GetFloat();
    const float maxOffset = (*content)["size"][1].GetFloat() - areaHeight;
    ASSERT_GT(maxOffset, 2 * kLine) << "the help text is longer than its area";
    const float page = areaHeight - kLine;
    auto offsetIn = [&](const rapidjson::Document& dump) {
        // At offset 0 the content's top edge lies at the area's top edge.
        const rapidjson::Value* scrolled = nodeTagged(dump["scene"], kContentTag);
        return (*scrolled)["pos"][1].GetFloat() - (areaHeight - (*scrolled)["size"][1].GetFloat());
    };
    auto clamped = [&](float offset) { return std::clamp(offset, 0.0f, maxOffset); };
    const std::vector<float> expected = {kLine,
                                         3 * kLine,
                                         maxOffset,
                                         maxOffset,
                                         clamped(maxOffset - page),
                                         clamped(clamped(maxOffset - page) + page),
                                         0,
                                         0,
                                         0,
                                         maxOffset};
    EXPECT_FLOAT_EQ(offsetIn(dumps[0]), 0);
    for (size_t step = 0; step < steps.size(); ++step)
        EXPECT_NEAR(offsetIn(dumps[step + 1]), expected[step], 0.01f) << steps[step];
}

TEST_F(KeyScriptTest, AKeyboardGameMovesCardsAsTouchesDoAndIsRefusedAsTheyAre) {
    const auto dumps = play(
        // 0: the first key shows the focus where it is, on the stock.
        kShowFocus +
        "dump -\n"
        // 1: Enter taps the ace on column 10 to a foundation; the keys while it flies do nothing.
        + kFocusColumn10 + "key Return\nkey Left\nkey Left\nkey Return\nwait 1\ndump -\n" +
        // 2: M picks the jack of column 8 up, the arrow carries it over column 7.
        "key Left\nkey Left\nkey m\nkey Left\ndump -\n"
        // 3: Enter drops it there.
        "key Return\nwait 1\ndump -\n"
        // 4: carried back over column 8 (its seven) and dropped: refused, it flies back.
        "key m\nkey Right\nkey Return\nwait 1\ndump -\n"
        // 5: picked up and put back with Escape: no exit dialog, nothing moves.
        "key m\nkey Right\nkey Escape\nwait 1\ndump -\n"
        // 6: the first touch (the script's mouse) hides the focus.
        "tap 320 1100\nwait 1\ndump -\n");
    ASSERT_EQ(dumps.size(), 7u);
    auto scene = [&](size_t index) -> const rapidjson::Value& { return dumps[index]["scene"]; };

    // The ring lies around the stock's top card and is drawn beneath every card.
    const rapidjson::Value* ring = nodeOfType(scene(0), "KeyboardPlay");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE((*ring)["visible"].GetBool());
    float stockX = 0, stockY = 0;
    ASSERT_TRUE(slotCentre(scene(0), cardids::kStockSlot, stockX, stockY));
    const std::vector<float> around = boxOf(*ring);
    EXPECT_LT(around[0], stockX - 40);
    EXPECT_GT(around[0] + around[2], stockX + 40);
    const rapidjson::Value* table = nodeOfType(scene(0), "MainScene");
    bool ringSeen = false;
    for (const auto& child : (*table)["children"].GetArray()) {
        const std::string type = child["type"].GetString();
        ringSeen |= type == "KeyboardPlay";
        if (type == "Poker") {
            EXPECT_TRUE(ringSeen) << "a card is drawn beneath the ring";
        }
    }

    EXPECT_TRUE(cardids::kFirstFoundationSlot <= slotOfCard(scene(1), kAceOfSpades) &&
                slotOfCard(scene(1), kAceOfSpades) <= cardids::kLastFoundationSlot);
    EXPECT_EQ(slotOfCard(scene(1), kJackOfDiamonds), 8) << "a key acted while the ace flew";
    EXPECT_EQ(labelAfter(scene(1), "Moves:"), "1");

    // Carried: the jack lies over column 7, not yet moved there.
    EXPECT_EQ(slotOfCard(scene(2), kJackOfDiamonds), 8);
    float column7X = 0, column7Y = 0;
    ASSERT_TRUE(slotCentre(scene(2), 7, column7X, column7Y));
    EXPECT_NEAR(boxOf(cardNode(scene(2), kJackOfDiamonds))[0] + 40, column7X, 5);

    EXPECT_EQ(slotOfCard(scene(3), kJackOfDiamonds), 7);
    EXPECT_EQ(labelAfter(scene(3), "Moves:"), "2");
    const std::vector<float> dropped = boxOf(cardNode(scene(3), kJackOfDiamonds));
    for (size_t later : {4u, 5u}) {
        EXPECT_EQ(slotOfCard(scene(later), kJackOfDiamonds), 7) << later;
        EXPECT_EQ(boxOf(cardNode(scene(later), kJackOfDiamonds)), dropped) << "it flew back to its place";
        EXPECT_EQ(labelAfter(scene(later), "Moves:"), "2") << "a refused drop counts no move";
    }
    EXPECT_EQ(openOnTop(scene(5)), std::vector<std::string>{});
    EXPECT_FALSE((*nodeOfType(scene(6), "KeyboardPlay"))["visible"].GetBool());
}

TEST_F(KeyScriptTest, RedoPlaysBackWhatUndoTookUntilAnotherActionAndIsNotKept) {
    const std::string aceUp = kShowFocus + kFocusColumn10 + "key Return\nwait 1\n";
    const std::string jackOver = "key Left\nkey Left\nkey m\nkey Left\nkey Return\nwait 1\n";
    const std::string undo = "key ctrl+z\nwait 1\n";
    const auto dumps = play(aceUp + "dump -\n" + jackOver + "dump -\ntap " + kStock + "\nwait 1\ndump -\n" +
                                undo + undo + undo + "dump -\n" +
                                // Redo by either key, then undo the redone move: it was recorded.
                                "key ctrl+shift+z\nwait 1\ndump -\nkey ctrl+y\nwait 1\ndump -\n" + undo +
                                "dump -\nkey ctrl+y\nwait 1\n" +
                                // The nine of hearts onto column 10 (the focus shows again on the
                                // jack's column 7): another action, so the draw is not redone.
                                kShowFocus + "key Right\nkey Right\nkey Right\nkey Right\nkey m\nkey Left\n" +
                                "key Return\nwait 1\nkey ctrl+y\nwait 1\ndump -\n" + undo + "quit\n",
                            scratch.string());
    ASSERT_EQ(dumps.size(), 8u);
    auto scene = [&](size_t index) -> const rapidjson::Value& { return dumps[index]["scene"]; };
    const auto afterAce = cardsOf(scene(0)), afterJack = cardsOf(scene(1));
    ASSERT_NE(afterAce, afterJack);
    ASSERT_EQ(cardsInSlot(scene(2), cardids::kWasteSlot), 1u);
    ASSERT_EQ(cardsInSlot(scene(3), cardids::kFirstFoundationSlot), 0u) << "undone to the deal";

    EXPECT_EQ(cardsOf(scene(4)), afterAce);
    EXPECT_EQ(cardsOf(scene(5)), afterJack);
    // Scored as the first time; every undo and redo counts a move.
    EXPECT_EQ(labelAfter(scene(5), "Score:"), labelAfter(scene(1), "Score:"));
    EXPECT_EQ(labelAfter(scene(5), "Moves:"), "8");
    EXPECT_EQ(cardsOf(scene(6)), afterAce) << "the redone move was recorded for undo";

    EXPECT_EQ(slotOfCard(scene(7), kNineOfHearts), 10);
    EXPECT_EQ(cardsInSlot(scene(7), cardids::kWasteSlot), 0u) << "the draw was redone after another action";

    // The relaunch finds the game as left, with nothing to redo.
    const auto relaunched = play("dump -\nkey ctrl+y\nwait 1\ndump -\n", scratch.string());
    ASSERT_EQ(relaunched.size(), 2u);
    EXPECT_EQ(slotOfCard(relaunched[0]["scene"], kNineOfHearts), 11);
    EXPECT_EQ(cardsOf(relaunched[1]["scene"]), cardsOf(relaunched[0]["scene"]));
}

// The stock's own steps redone: the last draw, then the recycle that followed it.
TEST_F(KeyScriptTest, RedoTurnsTheStockAndTheWasteOverAgain) {
    std::string script;
    for (int draw = 0; draw < 24; ++draw) script += "tap " + kStock + "\nwait 0.5\n";
    script += "dump -\ntap " + kStock + "\nwait 1\ndump -\n";  // the spent stock's slot: the recycle
    script += "key ctrl+z\nwait 1\nkey ctrl+z\nwait 1\ndump -\n";
    script += "key ctrl+y\nwait 1\ndump -\nkey ctrl+y\nwait 1\ndump -\n";
    const auto dumps = play(script);
    ASSERT_EQ(dumps.size(), 5u);
    auto scene = [&](size_t index) -> const rapidjson::Value& { return dumps[index]["scene"]; };
    ASSERT_EQ(cardsInSlot(scene(0), cardids::kWasteSlot), 24u);
    ASSERT_EQ(cardsInSlot(scene(1), cardids::kStockSlot), 24u);
    ASSERT_EQ(cardsInSlot(scene(2), cardids::kStockSlot), 1u) << "both undone";
    EXPECT_EQ(cardsOf(scene(3)), cardsOf(scene(0)));
    EXPECT_EQ(cardsOf(scene(4)), cardsOf(scene(1)));
    EXPECT_EQ(labelAfter(scene(4), "Score:"), labelAfter(scene(1), "Score:")) << "the recycle's cost again";
}

}  // namespace
