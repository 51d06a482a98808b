// The result dialog, opened by the table at the end of a restored won game:
// the final score with its time bonus, the best row and the best result
// stored, the slides, the buttons (leave pressed twice, share), the
// animation in the device's language and the interstitial.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "WinFixture.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/ui/Text.h"
#include "ui/DialogKeys.h"

using engine::Vec2;

namespace table_test {
namespace {

std::string label(UIOver* dialog, int tag) {
    engine::Node* node = dialogWidget(dialog, tag);
    return node ? node->text() : "<none>";
}

Best storedBest() {
    DataManager* data = DataManager::getInstance();
    return {data->getBestScore(), data->getBestTime(), data->getBestMove()};
}

TEST(ResultDialog, AddsTheTimeBonusAndStoresOnlyAStrictlyBetterBest) {
    struct Case {
        const char* name;
        GameRecord game;           // as stored when the game was won (score before the dialog)
        std::optional<Best> best;  // stored before the game; none = first win ever
        int finalScore;
        std::string thisTime;
        std::string bestRow[3];  // what the best row shows
        Best bestAfter;
    };
    const Case cases[] = {
        {.name = "300 points in 200 s, first win ever",
         .game = {.score = 300, .seconds = 200, .moves = 90},
         .best = std::nullopt,
         .finalScore = 650,
         .thisTime = "03:20",
         .bestRow = {"0", "00:00", "0"},
         .bestAfter = {650, 200, 90}},
        {.name = "over 70000 s: no bonus",
         .game = {.score = 300, .seconds = 70001, .moves = 90},
         .best = Best{100, 50, 20},
         .finalScore = 300,
         .thisTime = "1166:41",
         .bestRow = {"100", "00:50", "20"},
         .bestAfter = {300, 70001, 90}},
        {.name = "no time: no bonus",
         .game = {.score = 300, .seconds = 0, .moves = 90},
         .best = Best{100, 50, 20},
         .finalScore = 300,
         .thisTime = "00:00",
         .bestRow = {"100", "00:50", "20"},
         .bestAfter = {300, 0, 90}},
        {.name = "equal to the best",
         .game = {.score = 300, .seconds = 200, .moves = 90},
         .best = Best{650, 100, 50},
         .finalScore = 650,
         .thisTime = "03:20",
         .bestRow = {"650", "01:40", "50"},
         .bestAfter = {650, 100, 50}},
        {.name = "better than the best",
         .game = {.score = 300, .seconds = 200, .moves = 90},
         .best = Best{500, 3725, 80},
         .finalScore = 650,
         .thisTime = "03:20",
         .bestRow = {"500", "62:05", "80"},
         .bestAfter = {650, 200, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        if (c.best) DataManager::getInstance()->setBestResult(c.best->score, c.best->seconds, c.best->moves);
        // Every card already home, so the score is the one of play.
        ASSERT_TRUE(launchWon(game, wonPosition(13), c.game));
        UIOver* dialog = waitForResultDialog(game);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(label(dialog, 402), std::to_string(c.finalScore));
        EXPECT_EQ(label(dialog, 403), c.thisTime);
        EXPECT_EQ(label(dialog, 404), std::to_string(c.game.moves));
        EXPECT_EQ(label(dialog, 502), c.bestRow[0]);
        EXPECT_EQ(label(dialog, 503), c.bestRow[1]);
        EXPECT_EQ(label(dialog, 504), c.bestRow[2]);
        EXPECT_EQ(DataManager::getInstance()->getCurScore(), c.finalScore);
        EXPECT_EQ(storedBest(), c.bestAfter);
    }
}

TEST(ResultDialog, ShowsTheTextsOfTheDeviceLanguage) {
    struct Case {
        engine::Language language;
        std::vector<std::pair<int, std::string>> texts;
    };
    const Case cases[] = {
        {engine::Language::English,
         {{601, "Score"},
          {602, "Moves"},
          {603, "Time"},
          {401, "This game"},
          {501, "Best"},
          {801, "OK"},
          {802, "Play again"}}},
        {engine::Language::Chinese,
         {{601, "得分"},
          {602, "步数"},
          {603, "用时"},
          {401, "本局"},
          {501, "最佳"},
          {801, "确定"},
          {802, "再玩一局"}}},
    };
    for (const Case& c : cases) {
        GameHarness game({640, 960}, c.language);
        ASSERT_TRUE(launchWon(game, wonPosition(13)));
        UIOver* dialog = waitForResultDialog(game);
        ASSERT_NE(dialog, nullptr);
        for (const auto& [tag, text] : c.texts) EXPECT_EQ(label(dialog, tag), text) << tag;
    }
}

// Slides in from below; a tap outside does nothing; "ok" pressed twice within
// the slide out calls its callback twice and closes the dialog once.
TEST(ResultDialog, SlidesInAndOutAndAnswersEveryPressOfLeave) {
    GameHarness game;
    ASSERT_TRUE(launchWon(game, wonPosition(13)));
    UIOver* dialog = waitForResultDialog(game);
    ASSERT_NE(dialog, nullptr);
    engine::Node* panel = dialog->getPanel();
    const float below = -game.scene()->getContentSize().height * 0.5f - panel->getContentSize().height * 0.5f;
    game.step();
    EXPECT_EQ(panel->getNumberOfRunningActionsByTag(UIOver::kSlideTag), 1u);
    EXPECT_LT(panel->getPositionY(), below * 0.8f);
    // Sine-out inside back-out: up in about a third of the 0.6 s, a small
    // swing back, then settled.
    int arrivedFrame = -1;
    float lowestAfterArrival = 0;
    for (int frame = 2; frame <= 42; ++frame) {
        game.step();
        const float y = panel->getPositionY();
        if (arrivedFrame < 0 && y > -2) arrivedFrame = frame;
        if (arrivedFrame >= 0) lowestAfterArrival = std::min(lowestAfterArrival, y);
    }
    EXPECT_GT(arrivedFrame, 0);
    EXPECT_LE(arrivedFrame, 18);
    EXPECT_LT(lowestAfterArrival, -5) << "the back-out swings";
    EXPECT_EQ(panel->getPositionY(), 0);
    EXPECT_EQ(panel->getNumberOfRunningActionsByTag(UIOver::kSlideTag), 0u);

    game.tap(Vec2{320, 20});  // outside the panel
    game.wait(0.5f);
    ASSERT_EQ(findResultDialog(game), dialog);

    int okCalls = 0, againCalls = 0;
    dialog->retain();  // to look at it after it has gone
    dialog->setCallback([&] { ++okCalls; }, [&] { ++againCalls; });
    int closes = 0;
    dialog->addCloseCallback([&] { ++closes; });
    game.tap(dialogWidget(dialog, 801));
    game.step(2);
    game.tap(dialogWidget(dialog, 801));
    game.wait(0.5f);
    EXPECT_EQ(okCalls, 2);
    EXPECT_EQ(againCalls, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(findResultDialog(game), nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

// Leave or replay pressed while the dialog still slides in: the callback runs
// once and the dialog slides out and goes, from where its panel was.
TEST(ResultDialog, AButtonPressedDuringTheSlideInClosesTheDialog) {
    for (int tag : {801, 802}) {
        SCOPED_TRACE(tag);
        GameHarness game;
        ASSERT_TRUE(launchWon(game, wonPosition(13)));
        UIOver* dialog = waitForResultDialog(game);
        ASSERT_NE(dialog, nullptr);
        game.wait(0.15f);
        ASSERT_EQ(dialog->getPanel()->getNumberOfRunningActionsByTag(UIOver::kSlideTag), 1u);
        int okCalls = 0, againCalls = 0;
        dialog->setCallback([&] { ++okCalls; }, [&] { ++againCalls; });
        game.tap(dialogWidget(dialog, tag));
        game.wait(0.5f);
        EXPECT_EQ(findResultDialog(game), nullptr);
        EXPECT_EQ(okCalls, tag == 801 ? 1 : 0);
        EXPECT_EQ(againCalls, tag == 802 ? 1 : 0);
    }
}

// "Share" then "ok" before the request is due: the request still goes out.
TEST(ResultDialog, TheShareRequestOutlivesTheDialog) {
    GameHarness game;
    ASSERT_TRUE(launchWon(game, wonPosition(13)));
    UIOver* dialog = waitForResultDialog(game);
    ASSERT_NE(dialog, nullptr);
    game.wait(0.7f);
    game.tap(dialogWidget(dialog, 703));
    game.wait(0.1f);
    game.tap(dialogWidget(dialog, 801));
    game.wait(0.5f);
    ASSERT_EQ(findResultDialog(game), nullptr);
    game.wait(0.2f);
    const std::string picture = game.dataDir() + "/" + UIOver::kShareFile;
    EXPECT_TRUE(game.logged("D/adTest: desktop share (en): " + picture));
}

// Escape, as the desktop's keys hand it to the dialog on top, leaves as "ok" does.
TEST(ResultDialog, EscapeLeavesAsOk) {
    GameHarness game;
    ASSERT_TRUE(launchWon(game, wonPosition(13)));
    UIOver* dialog = waitForResultDialog(game);
    ASSERT_NE(dialog, nullptr);
    game.wait(0.7f);
    int okCalls = 0, againCalls = 0;
    dialog->setCallback([&] { ++okCalls; }, [&] { ++againCalls; });
    EXPECT_EQ(dialogkeys::topmost(game.scene()), dialog);
    EXPECT_TRUE(dialogkeys::closeTopmost(game.scene()));
    game.wait(0.5f);
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(againCalls, 0);
    EXPECT_EQ(findResultDialog(game), nullptr);
    EXPECT_FALSE(dialogkeys::closeTopmost(game.scene())) << "nothing is left open";
}

bool isCompleteJpeg(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
           static_cast<unsigned char>(bytes.back()) == 0xD9;
}

// The animation's language and the share request's kind follow the device.
TEST(ResultDialog, PlaysItsAnimationAndSharesInTheDeviceLanguage) {
    struct Case {
        engine::Language language;
        std::string suffix;
        std::string shareLine;
    };
    const Case cases[] = {
        {engine::Language::English, "_EN", "D/adTest: desktop share (en): "},
        {engine::Language::Chinese, "_CN", "D/adTest: desktop share (cn): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        GameHarness game({640, 1136}, c.language);
        ASSERT_TRUE(launchWon(game, wonPosition(13)));
        UIOver* dialog = waitForResultDialog(game);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(game.logged("D/adTest: desktop showInterstritial")) << "the first of this launch";
        auto* animation = dynamic_cast<engine::SkeletalAnimation*>(dialogWidget(dialog, 3001));
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->currentMovement(), "idle" + c.suffix);
        game.wait(1.0f);
        EXPECT_EQ(animation->currentMovement(), "xunhuan" + c.suffix);
        game.wait(5.0f);
        EXPECT_EQ(animation->currentMovement(), "xunhuan" + c.suffix);
        EXPECT_TRUE(animation->isPlaying()) << "the loop goes on";

        const std::string picture = game.dataDir() + "/" + UIOver::kShareFile;
        game.tap(dialogWidget(dialog, 703));
        EXPECT_TRUE(dialog->getPanel()->isVisible());
        EXPECT_TRUE(isCompleteJpeg(picture));
        EXPECT_FALSE(std::filesystem::exists(picture + ".part"));
        EXPECT_TRUE(game.logged(picture));
        game.wait(0.5f);
        EXPECT_FALSE(game.logged(c.shareLine + picture)) << "not before 0.6 s";
        game.wait(0.2f);
        EXPECT_TRUE(game.logged(c.shareLine + picture));
    }
}

}  // namespace
}  // namespace table_test
