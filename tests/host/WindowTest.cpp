// The desktop window under a virtual X server: a few real frames and a
// screenshot at the frame's size whatever the window's size; the mouse through
// the letterbox; the keys reaching the toolbar's handlers and the back key;
// the window's title and icon; its place kept across runs, with a window
// manager and without; full screen; no display at all.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

#include "ChildProcess.h"
#include "DumpQueries.h"
#include "HostTestSupport.h"
#include "VirtualDisplay.h"

namespace hosttest {
namespace {

using WindowTest = ScratchTest;

bool haveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The screenshot is the frame: the window's own size in pixels (90% of the
// screen's height at the phone's aspect) unless --frame names another.
TEST_F(WindowTest, RunsFramesUnderXvfbAndSavesTheFrameSizedScreenshot) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* frameOption;
        uint32_t width, height;
    };
    for (const Case& c : {Case{"", 519, 921}, Case{"--frame 640x1136", 640, 1136}}) {
        SCOPED_TRACE(c.frameOption);
        const std::string shot = path("window.png");
        const std::string command =
            std::string("xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_AUDIODRIVER=dummy '") +
            KLONDIKE_BINARY + "' " + c.frameOption + " --assets '" + KLONDIKE_TEST_ASSETS + "' --data-dir '" +
            path("data") + "' --frames 10 --screenshot '" + shot + "' 2>'" + path("stderr.txt") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(path("stderr.txt"));
        const PngSize size = readPngSize(shot);
        EXPECT_TRUE(size.valid) << readFile(path("stderr.txt"));
        EXPECT_EQ(std::tie(size.width, size.height), std::tie(c.width, c.height));
    }
}

// Where a design point of the 640x1136 table lies on the screen: the frame is
// letterboxed into the window with one uniform scale, y down.
std::pair<int, int> onScreen(const WindowGeometry& window, float designX, float designY) {
    const double scale = std::min(window.width / 640.0, window.height / 1136.0);
    const double left = window.x + (window.width - 640 * scale) / 2;
    const double top = window.y + (window.height - 1136 * scale) / 2;
    return {static_cast<int>(left + designX * scale), static_cast<int>(top + (1136 - designY) * scale)};
}

// The script runs in the window too: the commands, then a dump, which answers once the frames before it have
// run.
bool dumpAfter(Interactive& klondike, const std::string& commands, rapidjson::Document& document) {
    klondike.writeLine(commands);
    klondike.writeLine("dump -");
    std::string line;
    return klondike.readLine(line) && parseJson(line, document);
}

TEST_F(WindowTest, MouseClicksReachTheTableThroughTheLetterboxAlsoAfterAResize) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    Interactive klondike({"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", path("data")},
                         {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
    rapidjson::Document dealt, first, resized, second;
    ASSERT_TRUE(dumpAfter(klondike, "wait 3", dealt));
    float stockX = 0, stockY = 0;
    ASSERT_TRUE(slotCentre(dealt["scene"], 0, stockX, stockY));
    const size_t stock = cardsInSlot(dealt["scene"], 0);
    WindowGeometry window;
    ASSERT_TRUE(display.findTopWindow(window));

    auto [x, y] = onScreen(window, stockX, stockY);
    display.clickLeftButton(x, y);
    ASSERT_TRUE(dumpAfter(klondike, "frames 60", first));
    EXPECT_EQ(cardsInSlot(first["scene"], 0), stock - 1);

    // Twice as wide: bars left and right, the table in the middle at the same scale.
    display.resizeTopWindow(window.width * 2, window.height);
    ASSERT_TRUE(dumpAfter(klondike, "frames 10", resized));
    ASSERT_TRUE(display.findTopWindow(window));
    EXPECT_GT(window.width, window.height) << "the window was not resized";
    std::tie(x, y) = onScreen(window, stockX, stockY);
    display.clickLeftButton(x, y);
    ASSERT_TRUE(dumpAfter(klondike, "frames 60", second));
    EXPECT_EQ(cardsInSlot(second["scene"], 0), stock - 2);
    EXPECT_EQ(klondike.finish(), 0);
}

// The frame as the window should show it: `frame` (ARGB8888) scaled into the
// letterbox, compared block by block (averages of 16 x 16 window pixels, so
// that smoothing and a sampling a pixel off at a card's edge pass, while a
// part of the window left unshown does not); the blocks that differ.
int blocksUnlike(const std::vector<uint32_t>& window, int width, int height, const SDL_Surface* frame) {
    const double scale = std::min(double(width) / frame->w, double(height) / frame->h);
    const double left = (width - frame->w * scale) / 2, top = (height - frame->h * scale) / 2;
    constexpr int kBlock = 16;
    int unlike = 0;
    for (int by = int(top) + kBlock; by + 2 * kBlock < int(top + frame->h * scale); by += kBlock) {
        for (int bx = int(left) + kBlock; bx + 2 * kBlock < int(left + frame->w * scale); bx += kBlock) {
            long shown[3] = {}, wanted[3] = {};
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    const int fx = std::clamp(int((x + 0.5 - left) / scale), 0, frame->w - 1);
                    const int fy = std::clamp(int((y + 0.5 - top) / scale), 0, frame->h - 1);
                    const uint32_t want =
                        static_cast<const uint32_t*>(frame->pixels)[size_t(fy) * (frame->pitch / 4) + fx];
                    const uint32_t have = window[size_t(y) * width + x];
                    for (int c = 0; c < 3; ++c) {
                        shown[c] += (have >> (8 * c)) & 0xFF;
                        wanted[c] += (want >> (8 * c)) & 0xFF;
                    }
                }
            }
            for (int c = 0; c < 3; ++c) {
                if (std::abs(shown[c] - wanted[c]) > 48L * kBlock * kBlock) {
                    ++unlike;
                    break;
                }
            }
        }
    }
    return unlike;
}

// The window's pixels against a screenshot of the same frame; -1 when either cannot be read.
int blocksUnlikeScreenshot(VirtualDisplay& display, const std::string& shot) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!display.captureTopWindow(pixels, width, height)) return -1;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    if (!loaded) return -1;
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!frame) return -1;
    const int unlike = blocksUnlike(pixels, width, height, frame);
    SDL_FreeSurface(frame);
    return unlike;
}

// On both drawing paths the window shows the frame after frames that drew
// only part of it (a card drawn from the stock flies to the waste).
TEST_F(WindowTest, TheWindowShowsTheFrameOnBothDrawingPaths) {
    for (const std::string drawing : {"software", "accelerated"}) {
        SCOPED_TRACE(drawing);
        VirtualDisplay display;
        std::string why;
        if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
        const std::string shot = path(drawing + ".png");
        Interactive klondike(
            {"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", path(drawing)},
            {display.environmentEntry(), "SDL_AUDIODRIVER=dummy", "KLONDIKE_RENDERER=" + drawing});
        rapidjson::Document dealt, drawn;
        ASSERT_TRUE(dumpAfter(klondike, "wait 3", dealt));
        float stockX = 0, stockY = 0;
        ASSERT_TRUE(slotCentre(dealt["scene"], 0, stockX, stockY));
        WindowGeometry window;
        ASSERT_TRUE(display.findTopWindow(window));
        auto [x, y] = onScreen(window, stockX, stockY);
        display.clickLeftButton(x, y);
        ASSERT_TRUE(dumpAfter(klondike, "frames 60\nscreenshot " + shot, drawn));
        EXPECT_EQ(blocksUnlikeScreenshot(display, shot), 0);
        EXPECT_EQ(klondike.finish(), 0);
    }
}

// A node's box in design points, found in a dump by what it is.
struct DesignBox {
    float x = 0, y = 0, width = 0, height = 0;
    std::string centre() const {
        return std::to_string(x + width / 2) + " " + std::to_string(y + height / 2);
    }
};

bool findBox(const rapidjson::Value& node, const std::function<bool(const rapidjson::Value&)>& wanted,
             DesignBox& box) {
    if (wanted(node)) {
        box = {node["box"][0].GetFloat(), node["box"][1].GetFloat(), node["box"][2].GetFloat(),
               node["box"][3].GetFloat()};
        return true;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (findBox(child, wanted, box)) return true;
    }
    return false;
}

auto withImage(const char* image) {
    return [image](const rapidjson::Value& node) {
        return node.HasMember("image") && std::string(node["image"].GetString()) == image;
    };
}

// A widget of an open dialog, by the dialog's tag and its own.
bool findWidget(const rapidjson::Value& scene, int dialogTag, int tag, DesignBox& box) {
    for (const auto& child : scene["children"].GetArray()) {
        if (child["tag"].GetInt() == dialogTag)
            return findBox(
                child, [tag](const rapidjson::Value& node) { return node["tag"].GetInt() == tag; }, box);
    }
    return false;
}

// The table's clock ("00:07"), which may tick between two looks at the window.
bool isClock(const rapidjson::Value& node) {
    if (!node.HasMember("text")) return false;
    const std::string text = node["text"].GetString();
    return text.size() == 5 && text[2] == ':' && std::isdigit(static_cast<unsigned char>(text[0]));
}

// The window pixels that differ between two looks at a window of this width, outside `ignored`.
long pixelsUnlike(const std::vector<uint32_t>& seen, const std::vector<uint32_t>& redrawn, int width,
                  const SDL_Rect& ignored, std::string& first) {
    long unlike = 0;
    for (size_t at = 0; at < seen.size() && at < redrawn.size(); ++at) {
        const SDL_Point pixel{int(at % size_t(width)), int(at / size_t(width))};
        if (seen[at] == redrawn[at] || SDL_PointInRect(&pixel, &ignored)) continue;
        if (unlike++ == 0) first = std::to_string(pixel.x) + "," + std::to_string(pixel.y);
    }
    return unlike;
}

// The frame is drawn only where it changed and scaled onto the window: at any
// scale, whole or not, the window after such frames must hold exactly what
// one full redraw of the same scene puts there (no notches at card edges, no
// streaks after a drag, no line through a dialog that closed).
TEST_F(WindowTest, AScaledWindowAfterPartialFramesEqualsAFullRedraw) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1200, 2000, why)) GTEST_SKIP() << why;
    for (const auto& [width, height] : {std::pair{519, 921}, {700, 950}, {1095, 1944}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Interactive klondike(
            {"--script", "-", "--frame", "640x1136", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir",
             path("data" + std::to_string(width))},
            {display.environmentEntry(), "SDL_AUDIODRIVER=dummy", "KLONDIKE_RENDERER=software"});
        rapidjson::Document dump;
        ASSERT_TRUE(dumpAfter(klondike, "frames 2", dump));
        WindowGeometry window;
        ASSERT_TRUE(display.findTopWindow(window));
        display.moveTopWindow(0, 0);  // all of it on the screen, where its pixels can be read
        display.resizeTopWindow(width, height);
        ASSERT_TRUE(dumpAfter(klondike, "wait 3", dump));
        ASSERT_TRUE(display.findTopWindow(window));
        ASSERT_EQ(std::pair(window.width, window.height), std::pair(width, height));
        const double scale = std::min(width / 640.0, height / 1136.0);
        auto expectAFullRedraw = [&](const char* moment) {
            std::vector<uint32_t> seen, redrawn;
            int shownWidth = 0, shownHeight = 0;
            ASSERT_TRUE(display.captureTopWindow(seen, shownWidth, shownHeight));
            display.exposeTopWindow();
            rapidjson::Document after;
            ASSERT_TRUE(dumpAfter(klondike, "frames 5", after));
            ASSERT_TRUE(display.captureTopWindow(redrawn, shownWidth, shownHeight));
            DesignBox clock;
            ASSERT_TRUE(findBox(after["scene"], isClock, clock));
            constexpr float kMargin = 12;  // design points: the clock's text may widen when it ticks
            const double left = (width - 640 * scale) / 2, top = (height - 1136 * scale) / 2;
            const SDL_Rect ignored{int(left + (clock.x - kMargin) * scale),
                                   int(top + (1136 - clock.y - clock.height - kMargin) * scale),
                                   int((clock.width + 2 * kMargin) * scale) + 1,
                                   int((clock.height + 2 * kMargin) * scale) + 1};
            std::string first;
            EXPECT_EQ(pixelsUnlike(seen, redrawn, shownWidth, ignored, first), 0)
                << moment << ": the first pixel unlike a full redraw at " << first;
        };
        expectAFullRedraw("dealt");

        DesignBox card;
        ASSERT_TRUE(findBox(
            dump["scene"],
            [](const rapidjson::Value& node) {
                return node.HasMember("card") && node["slot"].GetInt() == 12 && node["showing"].GetBool();
            },
            card));
        const float cardX = card.x + card.width / 2, cardY = card.y + card.height / 2;
        std::string held = "press " + card.centre();
        for (int step = 1; step <= 6; ++step)
            held += "\nmove " + std::to_string(cardX - 37 * step) + " " + std::to_string(cardY + 23 * step);
        ASSERT_TRUE(dumpAfter(klondike, held, dump));
        expectAFullRedraw("a card held in a drag");
        ASSERT_TRUE(dumpAfter(
            klondike,
            "release " + std::to_string(cardX - 222) + " " + std::to_string(cardY + 138) + "\nwait 1", dump));
        expectAFullRedraw("the card flown to its place");

        DesignBox button;
        ASSERT_TRUE(findBox(dump["scene"], withImage("ui_res/Bt_Set.png"), button));
        ASSERT_TRUE(dumpAfter(klondike, "tap " + button.centre() + "\nwait 0.5", dump));
        expectAFullRedraw("settings open");
        constexpr int kSettings = 101, kThemesButton = 706, kThemes = 103, kDoneButton = 2001;
        ASSERT_TRUE(findWidget(dump["scene"], kSettings, kThemesButton, button));
        ASSERT_TRUE(dumpAfter(klondike, "tap " + button.centre() + "\nwait 0.5", dump));
        expectAFullRedraw("themes open");
        ASSERT_TRUE(findWidget(dump["scene"], kThemes, kDoneButton, button));
        ASSERT_TRUE(dumpAfter(klondike, "tap " + button.centre() + "\nwait 0.5", dump));
        expectAFullRedraw("themes closed");
        ASSERT_TRUE(findWidget(dump["scene"], kSettings, kDoneButton, button));
        ASSERT_TRUE(dumpAfter(klondike, "tap " + button.centre() + "\nwait 0.5", dump));
        expectAFullRedraw("settings closed");
        EXPECT_EQ(klondike.finish(), 0);
    }
}

// Without --frame the frame is the window's size in pixels: a resize lays the
// table out again in the new frame, pixel for pixel, in the same game.
TEST_F(WindowTest, WithoutAFrameOptionTheFrameFollowsTheWindowsSize) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1200, 2000, why)) GTEST_SKIP() << why;
    for (const std::string drawing : {"software", "accelerated"}) {
        SCOPED_TRACE(drawing);
        Interactive klondike(
            {"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", path(drawing)},
            {display.environmentEntry(), "SDL_AUDIODRIVER=dummy", "KLONDIKE_RENDERER=" + drawing});
        rapidjson::Document dealt, resized;
        ASSERT_TRUE(dumpAfter(klondike, "wait 3", dealt));
        WindowGeometry window;
        ASSERT_TRUE(display.findTopWindow(window));
        EXPECT_EQ(std::pair(dealt["frame"][0].GetInt(), dealt["frame"][1].GetInt()),
                  std::pair(window.width, window.height));
        for (const auto& [width, height] : {std::pair{700, 950}, {1095, 1944}, {400, 500}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            display.moveTopWindow(0, 0);
            display.resizeTopWindow(width, height);
            const std::string shot = path(drawing + std::to_string(width) + ".png");
            ASSERT_TRUE(dumpAfter(klondike, "frames 10\nscreenshot " + shot, resized));
            EXPECT_EQ(resized["frame"][0].GetInt(), width);
            EXPECT_EQ(resized["frame"][1].GetInt(), height);
            EXPECT_EQ(resized["design"][1].GetInt(), 1136) << "the layout chosen at launch stays";
            EXPECT_EQ(cardsOf(resized["scene"]), cardsOf(dealt["scene"])) << "the same game goes on";
            const PngSize size = readPngSize(shot);
            EXPECT_EQ(std::tie(size.width, size.height), std::tuple(uint32_t(width), uint32_t(height)));
            EXPECT_EQ(blocksUnlikeScreenshot(display, shot), 0);
        }
        EXPECT_EQ(klondike.finish(), 0);
    }
}

// Asking OpenGL which renderer it has loads its driver (a software rasteriser
// maps some 50 MB of libraries for good); the window asks through a child, so
// a window that then draws in software never carries the driver.
TEST_F(WindowTest, TheWindowDrawingInSoftwareCarriesNoOpenGlDriver) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    Interactive klondike({"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", path("data")},
                         {display.environmentEntry(), "SDL_AUDIODRIVER=dummy", "KLONDIKE_RENDERER"});
    rapidjson::Document dealt;
    ASSERT_TRUE(dumpAfter(klondike, "wait 1", dealt));
    std::ifstream maps("/proc/" + std::to_string(klondike.pid()) + "/maps");
    ASSERT_TRUE(maps.is_open());
    std::string line;
    while (std::getline(maps, line)) {
        for (const char* driver : {"_dri.so", "libLLVM", "libGLX_mesa"}) {
            EXPECT_EQ(line.find(driver), std::string::npos) << line;
        }
    }
    EXPECT_EQ(klondike.finish(), 0);
}

TEST_F(WindowTest, EscapeIsTheBackKeyAndClosingTheWindowEndsTheEngineSoTheTableSaves) {
    constexpr int kExitDialogTag = 999991;
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    const std::string dataDir = path("data");
    Interactive klondike({"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", dataDir},
                         {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
    std::string line;
    rapidjson::Document dealt, escaped;
    klondike.writeLine("wait 3");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line) && parseJson(line, dealt));
    WindowGeometry window;
    ASSERT_TRUE(display.findTopWindow(window));
    EXPECT_FALSE(hasTag(dealt["scene"], kExitDialogTag));

    display.tapKey("Escape");
    klondike.writeLine("frames 30");
    klondike.writeLine("dump -");
    ASSERT_TRUE(klondike.readLine(line) && parseJson(line, escaped));
    EXPECT_TRUE(hasTag(escaped["scene"], kExitDialogTag)) << "Escape should open the exit dialog";

    // The close request is seen on the next frame; the run then stops without reading further lines.
    display.closeTopWindow();
    klondike.writeLine("frames 30");
    klondike.writeLine("dump -");
    EXPECT_FALSE(klondike.readLine(line, 10)) << "a dump after the window closed: " << line;
    EXPECT_EQ(klondike.finish(), 0);

    const Finished relaunch = runKlondike({"--headless", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir",
                                           dataDir, "--frames", "120", "--dump", "-"});
    rapidjson::Document restored;
    ASSERT_TRUE(parseJson(relaunch.out, restored)) << relaunch.err;
    EXPECT_EQ(cardsOf(restored["scene"]), cardsOf(dealt["scene"])) << "closing the window saves the table";
}

// Xlib ends a program whose display goes away; the window goes to the background first, as when it
// is hidden, so the game is saved, and says so.
TEST_F(WindowTest, ADisplayThatGoesAwaySavesTheGameBeforeTheEnd) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    const std::string dataDir = path("data");
    std::thread serverDeath([&display] {
        WindowGeometry window;
        if (display.findTopWindow(window)) std::this_thread::sleep_for(std::chrono::seconds(3));
        display.killServer();
    });
    const Finished window =
        runKlondike({"--assets", KLONDIKE_TEST_ASSETS, "--data-dir", dataDir, "--frames", "36000"}, "",
                    {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
    serverDeath.join();
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find("klondike: the display went away; the game was saved"), std::string::npos)
        << window.err;

    const Finished relaunch = runKlondike({"--headless", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir",
                                           dataDir, "--frames", "120", "--dump", "-"});
    rapidjson::Document restored;
    ASSERT_TRUE(parseJson(relaunch.out, restored)) << relaunch.err;
    EXPECT_EQ(cardsOf(restored["scene"]).size(), 52u) << "the game lost with the display";
}

// The table's own layers, found in a dump by what they are.
constexpr int kStartPanelZOrder = 200;
constexpr int kCardAnimationTag = 1001;  // a card's jitter, the hint's on demand

const rapidjson::Value& tableOf(const rapidjson::Value& scene) {
    for (const auto& child : scene["children"].GetArray()) {
        if (std::string(child["type"].GetString()) == "MainScene") return child;
    }
    return scene;
}

bool isStartPanelShown(const rapidjson::Document& dump) {
    for (const auto& child : tableOf(dump["scene"])["children"].GetArray()) {
        if (child["z"].GetInt() == kStartPanelZOrder) return child["visible"].GetBool();
    }
    return false;
}

float toolbarY(const rapidjson::Document& dump) {
    for (const auto& child : tableOf(dump["scene"])["children"].GetArray()) {
        if (child.HasMember("image") && std::string(child["image"].GetString()) == "ui_res/Bg_Footer.png") {
            return child["pos"][1].GetFloat();
        }
    }
    return NAN;
}

bool runsActionTagged(const rapidjson::Value& node, int tag) {
    for (const auto& action : node["actions"].GetArray()) {
        if (action.GetInt() == tag) return true;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (runsActionTagged(child, tag)) return true;
    }
    return false;
}

// A window on a private X server with the game dealt in it, the pointer over it
// (without a window manager the keyboard goes to the window under the pointer).
class DealtWindowTest : public ScratchTest {
  protected:
    void SetUp() override {
        ScratchTest::SetUp();
        std::string why;
        if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
        klondike = std::make_unique<Interactive>(
            std::vector<std::string>{"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir",
                                     path("data")},
            std::vector<std::string>{display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(dumpAfter(*klondike, "wait 3", dealt));
        ASSERT_TRUE(display.findTopWindow(window));
        display.movePointer(window.x + window.width / 2, window.y + window.height / 2);
    }
    void TearDown() override {
        if (klondike) {
            EXPECT_EQ(klondike->finish(), 0);
        }
        ScratchTest::TearDown();
    }
    // A tap on the stock through the script: one card drawn once it has landed.
    void drawFromStock(rapidjson::Document& drawn) {
        float x = 0, y = 0;
        ASSERT_TRUE(slotCentre(dealt["scene"], 0, x, y));
        klondike->writeLine("tap " + std::to_string(x) + " " + std::to_string(y));
        ASSERT_TRUE(dumpAfter(*klondike, "frames 60", drawn));
        ASSERT_EQ(cardsInSlot(drawn["scene"], 0), cardsInSlot(dealt["scene"], 0) - 1);
    }

    VirtualDisplay display;
    std::unique_ptr<Interactive> klondike;
    rapidjson::Document dealt;
    WindowGeometry window;
};

TEST_F(DealtWindowTest, KeysPressTheToolbarButtonsAlsoWithTheToolbarSlidAway) {
    rapidjson::Document drawn, undone, hinted, slid, opened;
    drawFromStock(drawn);

    display.tapKey("z", "Control_L");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 60", undone));
    EXPECT_EQ(cardsOf(undone["scene"]), cardsOf(dealt["scene"])) << "Ctrl+Z takes the draw back";

    display.tapKey("h");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 5", hinted));
    EXPECT_TRUE(runsActionTagged(tableOf(hinted["scene"]), kCardAnimationTag)) << "H shows a hint";

    // Once the hinted card is still, a tap on the bare table slides the toolbar away; N still opens the
    // start panel.
    klondike->writeLine("wait 2");
    klondike->writeLine("tap 320 300");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 60", slid));
    ASSERT_LT(toolbarY(slid), 0) << "the toolbar did not slide away";
    EXPECT_FALSE(isStartPanelShown(slid));
    display.tapKey("n");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 30", opened));
    EXPECT_TRUE(isStartPanelShown(opened)) << "N opens the start panel";
}

TEST_F(DealtWindowTest, KeysDoNothingWhileADialogCoversTheTable) {
    constexpr int kExitDialogTag = 999991;
    rapidjson::Document drawn, asked, after;
    drawFromStock(drawn);
    display.tapKey("BackSpace");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 30", asked));
    ASSERT_TRUE(hasTag(asked["scene"], kExitDialogTag)) << "Backspace should open the exit dialog";

    display.tapKey("z", "Control_L");
    display.tapKey("h");
    display.tapKey("n");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 30", after));
    EXPECT_EQ(cardsOf(after["scene"]), cardsOf(drawn["scene"])) << "no undo behind the dialog";
    EXPECT_FALSE(isStartPanelShown(after));
    EXPECT_FALSE(runsActionTagged(tableOf(after["scene"]), kCardAnimationTag)) << "no hint behind the dialog";
}

// The window's own wheel and clicks reach the game as the script's `wheel` and touches do.
TEST_F(DealtWindowTest, TheWheelScrollsTheHelpTextAndAClickHidesTheKeyboardFocus) {
    constexpr int kContentTag = 602;
    auto contentY = [](const rapidjson::Document& dump) {
        const rapidjson::Value* content = nodeTagged(dump["scene"], kContentTag);
        return content ? (*content)["pos"][1].GetFloat() : NAN;
    };
    rapidjson::Document help, scrolled, settings, closed, focused, clicked;
    klondike->writeLine("tap 32 45");
    klondike->writeLine("wait 1");
    klondike->writeLine("tap 310 510");
    ASSERT_TRUE(dumpAfter(*klondike, "wait 1", help));
    display.turnWheel(-2);
    ASSERT_TRUE(dumpAfter(*klondike, "frames 30", scrolled));
    EXPECT_FLOAT_EQ(contentY(scrolled) - contentY(help), 80)
        << "two notches towards the player: two lines on";

    display.tapKey("Escape");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 30", settings));
    EXPECT_FALSE(hasTag(settings["scene"], 102)) << "Escape closes the help";
    EXPECT_TRUE(hasTag(settings["scene"], 101)) << "and only the help";
    display.tapKey("Escape");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 30", closed));
    EXPECT_FALSE(hasTag(closed["scene"], 101)) << "then the settings";

    display.tapKey("Right");
    ASSERT_TRUE(dumpAfter(*klondike, "frames 5", focused));
    const rapidjson::Value* ring = nodeOfType(focused["scene"], "KeyboardPlay");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE((*ring)["visible"].GetBool()) << "the first key shows the focus";
    display.clickLeftButton(window.x + window.width / 2, window.y + window.height / 2);
    ASSERT_TRUE(dumpAfter(*klondike, "frames 30", clicked));
    EXPECT_FALSE((*nodeOfType(clicked["scene"], "KeyboardPlay"))["visible"].GetBool()) << "a click hides it";
}

// One run of the window on the display until it is closed; `look` sees it meanwhile.
void runWindowUntilClosed(VirtualDisplay& display, const std::vector<std::string>& arguments,
                          const std::function<void(Interactive&, WindowGeometry&)>& look) {
    Interactive klondike(arguments, {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
    rapidjson::Document shown;
    ASSERT_TRUE(dumpAfter(klondike, "frames 5", shown));
    WindowGeometry window;
    ASSERT_TRUE(display.findTopWindow(window));
    look(klondike, window);
    display.closeTopWindow();
    klondike.writeLine("frames 30");
    EXPECT_EQ(klondike.finish(), 0);
}

TEST_F(WindowTest, TheWindowComesBackWhereItWasLeft) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    const std::vector<std::string> arguments = {"--script",           "-",          "--assets",
                                                KLONDIKE_TEST_ASSETS, "--data-dir", path("data")};
    const WindowGeometry left{100, 40, 400, 700};
    runWindowUntilClosed(display, arguments, [&](Interactive& klondike, WindowGeometry& window) {
        EXPECT_EQ(display.topWindowTitle(), "Klondike");
        EXPECT_EQ(display.topWindowIconWidth(), 128);
        display.moveTopWindow(left.x, left.y);
        display.resizeTopWindow(left.width, left.height);
        rapidjson::Document dump;
        ASSERT_TRUE(dumpAfter(klondike, "frames 10", dump));
    });
    const auto kept = readFile(path("data/window.txt"));
    EXPECT_EQ(kept, "0 0 100 40 400 700\n");

    runWindowUntilClosed(display, arguments, [&](Interactive&, WindowGeometry& window) {
        EXPECT_EQ(std::tie(window.x, window.y, window.width, window.height),
                  std::tie(left.x, left.y, left.width, left.height));
    });
    // Another device frame starts at its own size, fitted to the screen; so does a damaged file, and a
    // place no screen shows any more.
    const int fittedHeight = static_cast<int>(1024 * 0.9);
    std::vector<std::string> tablet = arguments;
    tablet.insert(tablet.end(), {"--frame", "768x1024"});
    runWindowUntilClosed(display, tablet, [&](Interactive&, WindowGeometry& window) {
        EXPECT_NE(window.width, left.width);
        EXPECT_EQ(window.height, fittedHeight);
    });
    for (const char* damaged : {"640 1136 100 40 400\n", "640 1136 5000 40 400 700\n"}) {
        writeFile("data/window.txt", damaged);
        runWindowUntilClosed(display, arguments, [&](Interactive&, WindowGeometry& window) {
            EXPECT_EQ(window.height, fittedHeight) << damaged;
        });
    }
}

// Without a window manager nobody answers a request for full screen: F11 still
// fills the screen with the letterboxed table, and F11 again brings the window
// back as it was, the only size and place kept.
TEST_F(WindowTest, FullScreenWithoutAWindowManagerFillsTheScreenAndComesBack) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why)) GTEST_SKIP() << why;
    const std::vector<std::string> arguments = {"--script",           "-",          "--assets",
                                                KLONDIKE_TEST_ASSETS, "--data-dir", path("data")};
    const WindowGeometry left{100, 40, 400, 700};
    runWindowUntilClosed(display, arguments, [&](Interactive& klondike, WindowGeometry& window) {
        display.moveTopWindow(left.x, left.y);
        display.resizeTopWindow(left.width, left.height);
        rapidjson::Document dump;
        ASSERT_TRUE(dumpAfter(klondike, "frames 10", dump));
        display.movePointer(left.x + 50, left.y + 50);
        display.tapKey("F11");
        const std::string shot = path("full.png");
        ASSERT_TRUE(dumpAfter(klondike, "frames 20\nscreenshot " + shot, dump));
        ASSERT_TRUE(display.findTopWindow(window));
        EXPECT_EQ(std::tie(window.x, window.y, window.width, window.height), std::tuple(0, 0, 1280, 1024));
        EXPECT_EQ(blocksUnlikeScreenshot(display, shot), 0);
        display.tapKey("F11");
        ASSERT_TRUE(dumpAfter(klondike, "frames 20", dump));
        ASSERT_TRUE(display.findTopWindow(window));
        EXPECT_EQ(std::tie(window.x, window.y, window.width, window.height),
                  std::tie(left.x, left.y, left.width, left.height));
    });
    EXPECT_EQ(readFile(path("data/window.txt")), "0 0 100 40 400 700\n");
}

// A window manager puts a frame with a title bar around the window: the place
// kept must be the one the next launch asks for, or the window creeps down by
// the title bar at every launch. Its full screen is never kept.
TEST_F(WindowTest, UnderAWindowManagerTheWindowComesBackWhereItWasLeft) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(1280, 1024, why) || !display.startWindowManager(why)) GTEST_SKIP() << why;
    std::vector<WindowGeometry> framed;
    std::vector<std::string> kept;
    for (int launch = 0; launch < 3; ++launch) {
        Interactive klondike({"--script", "-", "--assets", KLONDIKE_TEST_ASSETS, "--data-dir", path("data")},
                             {display.environmentEntry(), "SDL_AUDIODRIVER=dummy"});
        rapidjson::Document dump;
        ASSERT_TRUE(dumpAfter(klondike, "frames 30", dump));
        WindowGeometry frame;
        ASSERT_TRUE(display.findTopWindow(frame));
        framed.push_back(frame);
        if (launch == 0) {
            // Full screen is the window manager's, and no size to come back to.
            display.tapKey("F11");
            ASSERT_TRUE(dumpAfter(klondike, "frames 30", dump));
            WindowGeometry full;
            ASSERT_TRUE(display.findTopWindow(full));
            EXPECT_EQ(std::tie(full.x, full.y, full.width, full.height), std::tuple(0, 0, 1280, 1024));
            display.tapKey("F11");
            ASSERT_TRUE(dumpAfter(klondike, "frames 30", dump));
        }
        klondike.writeLine("quit");
        EXPECT_EQ(klondike.finish(), 0);
        kept.push_back(readFile(path("data/window.txt")));
    }
    for (size_t launch = 1; launch < framed.size(); ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch + 1));
        EXPECT_EQ(std::tie(framed[launch].x, framed[launch].y), std::tie(framed[0].x, framed[0].y));
        EXPECT_EQ(kept[launch], kept[0]);
    }
}

TEST_F(WindowTest, WithoutADisplayItSaysSoInOneLineAndSuggestsHeadless) {
    const Finished run = runKlondike({"--assets", KLONDIKE_TEST_ASSETS, "--data-dir", path("data")}, "",
                                     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(path("data"))) << "nothing is set up for a window that cannot open";
}

}  // namespace
}  // namespace hosttest
