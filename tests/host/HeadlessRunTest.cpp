// The headless runner end to end: the real binary with the real game and
// assets, driven by scripts, read back through its dumps and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "ChildProcess.h"
#include "DumpQueries.h"
#include "HostTestSupport.h"

namespace hosttest {
namespace {

// Starts the game's binary with a fixed clock and language, feeds it options and script lines, and
// judges the run by its exit status, error text, JSON dumps and PNG sizes. Most tests hand over
// the whole script at once and split the output with linesOf, one dump to a line; two keep the
// process alive and read each dump before they write on. A dump has to parse before its members
// are read, because rapidjson asserts on a member that is absent. Tests share no state: only the
// quit test names a data folder, inside its own scratch folder, so that two runs can meet on one
// store.
const std::string kAssets = KLONDIKE_TEST_ASSETS;
// A fixed start for the virtual clock, so every run deals the same game.
const std::string kNow = "1700000000";

class HeadlessRunTest : public ScratchTest {
  protected:
    // Puts the caller's options after the fixed ones. The quit test relies on "--now" and its
    // value standing side by side here, as it searches for the option and replaces what follows.
    std::vector<std::string> headless(std::vector<std::string> more) const {
        std::vector<std::string> arguments{"--headless", "--assets", kAssets, "--now", kNow, "--lang", "en"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
};

// Every NODE carries the same members; returns the number of nodes seen.
int checkNode(const rapidjson::Value& node, const std::string& where) {
    // Stops at the first absent member and counts the node as 1 without going into its children:
    // the reads below would trip rapidjson's own assertion and end the whole test program instead
    // of failing one test.
    for (const char* key : {"type", "tag", "z", "pos", "anchor", "size", "scale", "box", "visible", "opacity",
                            "touch", "actions", "children"}) {
        EXPECT_TRUE(node.HasMember(key)) << where << " has no \"" << key << "\"";
        if (!node.HasMember(key)) return 1;
    }
    EXPECT_TRUE(node["type"].IsString()) << where;
    EXPECT_EQ(node["box"].Size(), 4u) << where;
    EXPECT_TRUE(node["visible"].IsBool() && node["touch"].IsBool()) << where;
    // Counts this node itself, so a leaf gives 1 and a parent gives 1 plus the sums of its
    // children. The growing path in `where` tells which branch a failure lies on.
    int count = 1;
    for (const auto& child : node["children"].GetArray()) {
        count += checkNode(child, where + "/" + child["type"].GetString());
    }
    return count;
}

TEST_F(HeadlessRunTest, DumpDescribesFrameDesignTimeAudioAndTheSceneTree) {
    const std::string dump = path("table.json");
    // Without --frame the frame is 640x1136, as the checks below expect. Thirty frames at 60 a
    // second make the 0.5 s expected of "time".
    const Finished run = runKlondike(headless({"--frames", "30", "--dump", dump}));
    ASSERT_EQ(run.status, 0) << run.err;
    rapidjson::Document document;
    ASSERT_TRUE(parseJson(readFile(dump), document)) << readFile(dump);
    EXPECT_EQ(document["frame"][0].GetDouble(), 640);
    EXPECT_EQ(document["frame"][1].GetDouble(), 1136);
    EXPECT_EQ(document["design"][0].GetDouble(), 640);
    EXPECT_EQ(document["design"][1].GetDouble(), 1136);
    EXPECT_NEAR(document["time"].GetDouble(), 0.5, 1e-4);
    EXPECT_TRUE(document["audio"].IsArray());
    const rapidjson::Value& scene = document["scene"];
    ASSERT_TRUE(scene.IsObject());
    EXPECT_STREQ(scene["type"].GetString(), "Scene");
    EXPECT_EQ(scene["box"][2].GetDouble(), 640);
    EXPECT_EQ(scene["box"][3].GetDouble(), 1136);
    // The scene node is in the count too, so 52 cards and their root alone would already give 53.
    EXPECT_GT(checkNode(scene, "Scene"), 52) << "the table should hold at least its 52 cards";
}

TEST_F(HeadlessRunTest, TheFrameDecidesTheDesignResolution) {
    struct Case {
        std::string frame;
        double designWidth, designHeight;
    };
    // A tall frame gets 640x1136: 1080x1920 is about 1.69 times that in both directions. 640x960
    // is kept as it is, and 1536x2048 is halved to 768x1024.
    for (const Case& c :
         {Case{"1080x1920", 640, 1136}, Case{"640x960", 640, 960}, Case{"1536x2048", 768, 1024}}) {
        const Finished run = runKlondike(headless({"--frame", c.frame, "--dump", "-"}));
        ASSERT_EQ(run.status, 0) << c.frame << run.err;
        rapidjson::Document document;
        ASSERT_TRUE(parseJson(run.out, document)) << run.out;
        EXPECT_EQ(document["design"][0].GetDouble(), c.designWidth) << c.frame;
        EXPECT_EQ(document["design"][1].GetDouble(), c.designHeight) << c.frame;
        EXPECT_EQ(linesOf(run.out).size(), 1u) << "the dump is one line";
    }
}

TEST_F(HeadlessRunTest, ScriptDrivenThroughAPipeAnswersEachDumpBeforeTheNextLine) {
    Interactive klondike(headless({"--script", "-"}));
    std::string line;
    rapidjson::Document first, second, third;
    klondike.writeLine("dump -");
    // Reads while the script's input is still open, so a runner that held its dumps back until the
    // end of the script would not pass.
    ASSERT_TRUE(klondike.readLine(line));
    ASSERT_TRUE(parseJson(line, first)) << line;

    klondike.writeLine("wait 0.5   # thirty frames");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line));
    ASSERT_TRUE(parseJson(line, second)) << line;
    EXPECT_NEAR(second["time"].GetDouble() - first["time"].GetDouble(), 0.5, 1e-4);

    klondike.writeLine("tap 5 5");
    klondike.writeLine("frames 2");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line));
    ASSERT_TRUE(parseJson(line, third)) << line;
    // Three frames for "frames 2": the tap takes one frame of its own.
    EXPECT_NEAR(third["time"].GetDouble() - second["time"].GetDouble(), 3.0 / 60, 1e-4);
    EXPECT_EQ(klondike.finish(), 0);
}

TEST_F(HeadlessRunTest, EachDumpListsOnlyTheSoundsSinceThePreviousOne) {
    // The first deal plays its sounds during the first seconds.
    const Finished run = runKlondike(headless({"--script", "-"}), "wait 4\ndump -\ndump -\n");
    // The two dumps follow each other with no frame asked for between them, so the second has
    // nothing new to report. The first must hold sounds, or an empty second list would prove
    // nothing.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    rapidjson::Document first, second;
    ASSERT_TRUE(parseJson(lines[0], first) && parseJson(lines[1], second));
    ASSERT_TRUE(first["audio"].IsArray());
    EXPECT_GT(first["audio"].Size(), 0u) << lines[0];
    for (const auto& request : first["audio"].GetArray()) {
        // An entry either starts a file, with its loop flag, or is a stop. HasMember comes first
        // in both halves so that the reads after it find their member.
        EXPECT_TRUE((request.HasMember("file") && request["file"].IsString() && request["loop"].IsBool()) ||
                    (request.HasMember("stop") && request["stop"].IsTrue()));
    }
    EXPECT_EQ(second["audio"].Size(), 0u) << lines[1];
}

TEST_F(HeadlessRunTest, ScreenshotsHaveTheFrameSize) {
    // One picture is taken by the script and one by the command line after the last frame, so both
    // ways are checked against a frame size that is not the default.
    const std::string script = writeFile("shots.txt", "frames 2\nscreenshot " + path("during.png") + "\n");
    const Finished run = runKlondike(headless(
        {"--frame", "768x1024", "--script", script, "--frames", "1", "--screenshot", path("end.png")}));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"during.png", "end.png"}) {
        // A file that was not written reads as empty and comes back invalid with size 0x0, so a
        // missing screenshot fails here too.
        const PngSize size = readPngSize(path(name));
        EXPECT_TRUE(size.valid) << name;
        EXPECT_EQ(size.width, 768u) << name;
        EXPECT_EQ(size.height, 1024u) << name;
    }
}

TEST_F(HeadlessRunTest, AFailingScreenshotIsLoggedAndTheRunGoesOn) {
    const Finished run =
        runKlondike(headless({"--script", "-"}), "screenshot /nonexistent/folder/shot.png\ndump -\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("/nonexistent/folder/shot.png"), std::string::npos) << run.err;
    EXPECT_EQ(linesOf(run.out).size(), 1u) << "the dump after the failed screenshot still ran";
}

TEST_F(HeadlessRunTest, TheTemporaryDataFolderIsRemovedHoweverTheRunEnds) {
    // Points the child's temporary folder at the scratch folder. The script goes in through the
    // pipe and not as a file, so whatever is found there afterwards was left by the run.
    const std::string tmp = "TMPDIR=" + scratch.string();
    const std::vector<std::pair<std::string, std::string>> endings = {
        {"end of script", "wait 1\n"},
        {"quit", "wait 1\nquit\nwait 1\n"},
        {"bad line", "wait 1\nbogus\n"},
    };
    for (const auto& [name, script] : endings) {
        const Finished run = runKlondike(headless({"--script", "-"}), script, {tmp});
        // Excludes only -1, not a particular exit status, because this test is about the folder
        // and one of its scripts ends on a bad line.
        EXPECT_NE(run.status, -1) << name;
        EXPECT_TRUE(filesIn(scratch).empty()) << name << ": the data folder was left behind";
    }
}

TEST_F(HeadlessRunTest, ATapWhereTheDumpShowsTheStockTurnsACardOntoTheWaste) {
    Interactive klondike(headless({"--script", "-"}));
    std::string line;
    rapidjson::Document dealt, turned;
    // Lets the deal finish first, so that the cards counted before and after the tap differ by the
    // tap alone.
    klondike.writeLine("wait 3");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line));
    ASSERT_TRUE(parseJson(line, dealt));
    float x = 0, y = 0;
    // Slot 0 is the stock and slot 1 the waste. The frame and design sizes are both 640x1136 here,
    // so the centre read from the dump can go into the tap unscaled.
    ASSERT_TRUE(slotCentre(dealt["scene"], 0, x, y)) << "no stock slot in the dump";
    const size_t stock = cardsInSlot(dealt["scene"], 0);
    // Also keeps `stock - 1` below from wrapping round, as the count is unsigned. With the usual
    // 24 cards the tap leaves 23.
    ASSERT_GT(stock, 0u);

    klondike.writeLine("tap " + std::to_string(x) + " " + std::to_string(y));
    klondike.writeLine("wait 1");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line));
    ASSERT_TRUE(parseJson(line, turned));
    EXPECT_EQ(cardsInSlot(turned["scene"], 0), stock - 1);
    EXPECT_EQ(cardsInSlot(turned["scene"], 1), cardsInSlot(dealt["scene"], 1) + 1);
    EXPECT_EQ(klondike.finish(), 0);
}

TEST_F(HeadlessRunTest, BackBackgroundAndForegroundReachTheGame) {
    constexpr int kExitDialogTag = 999991;
    const Finished run = runKlondike(headless({"--script", "-"}),
                                     "wait 3\ndump -\n"
                                     "back\nwait 1\ndump -\n"
                                     "background\nwait 1\ndump -\n"
                                     "foreground\nwait 1\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    rapidjson::Document dealt, back, background, foreground;
    ASSERT_TRUE(parseJson(lines[0], dealt) && parseJson(lines[1], back) && parseJson(lines[2], background) &&
                parseJson(lines[3], foreground));
    // Checked before the back key is sent, so the dialog found in the next dump must have come
    // from that key.
    EXPECT_FALSE(hasTag(dealt["scene"], kExitDialogTag));
    EXPECT_TRUE(hasTag(back["scene"], kExitDialogTag)) << "the back key opens the exit dialog";
    // In the background the frame loop stands still; back in front it runs again.
    EXPECT_NEAR(background["time"].GetDouble(), back["time"].GetDouble(), 1e-9);
    EXPECT_NEAR(foreground["time"].GetDouble() - background["time"].GetDouble(), 1, 1e-4);
}

TEST_F(HeadlessRunTest, QuitEndsTheEngineSoTheNextLaunchRestoresTheTable) {
    const std::string dataDir = path("data");
    // Asks for three dumps: one before quit, one after it in the script and one from --dump. Only
    // the first may appear. The named data folder outlives the process, which the relaunch depends
    // on.
    const Finished quitting = runKlondike(headless({"--script", "-", "--data-dir", dataDir, "--dump", "-"}),
                                          "wait 3\ndump -\nquit\ndump -\n");
    ASSERT_EQ(quitting.status, 0) << quitting.err;
    const std::vector<std::string> lines = linesOf(quitting.out);
    ASSERT_EQ(lines.size(), 1u) << "nothing runs after quit, not even the final dump";
    rapidjson::Document before;
    ASSERT_TRUE(parseJson(lines[0], before));

    // Another day on the clock: a fresh deal would differ, a restored table does not.
    std::vector<std::string> later = headless({"--data-dir", dataDir, "--frames", "120", "--dump", "-"});
    // Replaces the value after "--now" with a time 90000 seconds later, which is 25 hours. Without
    // this the same clock would deal the same table, and a lost save would go unnoticed.
    later[std::find(later.begin(), later.end(), "--now") - later.begin() + 1] = "1700090000";
    const Finished relaunch = runKlondike(later);
    ASSERT_EQ(relaunch.status, 0) << relaunch.err;
    rapidjson::Document after;
    ASSERT_TRUE(parseJson(relaunch.out, after));
    const auto cards = cardsOf(before["scene"]);
    // Guards the comparison below, which two empty lists would also pass. cardsOf sorts by card
    // id, so the drawing order may differ between the runs while card, slot and face must agree.
    EXPECT_EQ(cards.size(), 52u);
    EXPECT_EQ(cardsOf(after["scene"]), cards);
}

}  // namespace
}  // namespace hosttest
