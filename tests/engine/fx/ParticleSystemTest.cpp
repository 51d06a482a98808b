/*
 * Runs particle systems from property lists written on the spot and checks their life cycle, their
 * refusal of bad files, their limits and where they are drawn. Time advances only through
 * stepFrames, so particle counts follow from emission rate, lifespan and frame number. Tests about
 * position and size go further: they draw the parent's tree into a surface in memory and probe
 * single pixels.
 */
#include "engine/fx/ParticleSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include "FxFixture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DrawTree.h"

using engine::ParticleSystem;

namespace {

// A burst: emits 20 per second for `duration` seconds, each particle living
// exactly one second (no variance), so every death time is known.
std::string burstPlist(const std::string& duration) {
    // A duration of -1 stands for endless emission. At 20 births a second and a life of one
    // second, an endless system would level off at 20 particles, so the cap of 15 takes effect; a
    // burst of 0.5 s makes only about 10 and stays below it.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>duration</key><real>)" +
           duration + R"(</real>
  <key>emissionRate</key><real>20</real>
  <key>maxParticles</key><integer>15</integer>
  <key>particleLifespan</key><real>1.0</real>
  <key>particleLifespanVariance</key><real>0</real>
  <key>speed</key><real>100</real><key>speedVariance</key><real>20</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
  <key>gravityX</key><real>0</real><key>gravityY</key><real>-50</real>
  <key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>2</real>
  <key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>textureFileName</key><string>animation/spark.png</string>
  <key>blendAdditive</key><true/>
</dict></plist>)";
}

// Adds a picture writer and an offscreen draw, so tests can check pixels as well as counts.
class ParticleSystemTest : public FxFixture {
  protected:
    // A 4x4 white picture.
    void writeDot(const std::string& name) {
        // RGBA32 means the bytes lie in the order red, green, blue, alpha on every platform.
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        std::filesystem::create_directories(std::filesystem::path(assets.file(name)).parent_path());
        ASSERT_EQ(IMG_SavePNG(white, assets.file(name).c_str()), 0);
        SDL_FreeSurface(white);
    }
    // Draws the parent's tree with the software renderer into `frame`, design points = pixels.
    void drawInto(SDL_Surface* frame) {
        // The renderer writes straight into the caller's surface, which stays owned by the caller
        // and is read after this returns.
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(frame);
        // A black background leaves the particles as the only source of bright pixels.
        SDL_SetRenderDrawColor(software, 0, 0, 0, 255);
        SDL_RenderClear(software);
        engine::Renderer renderer(software);
        // Maps y to height - y: in a frame 200 high, the design point (50, 30) lands on pixel row
        // 170. The pixel probes in the tests repeat this flip.
        engine::AffineTransform designToPixels{1, 0, 0, -1, 0, static_cast<float>(frame->h)};  // y up
        engine::drawTree(renderer, parent, designToPixels);
        // Flushes queued drawing commands, so the surface is complete before anyone reads it.
        SDL_RenderPresent(software);
        SDL_DestroyRenderer(software);
    }
};

TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfAfterItsLastParticle) {
    writeAsset("animation/burst.plist", burstPlist("0.5"));
    ParticleSystem* system = ParticleSystem::create("animation/burst.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);

    stepFrames(15);  // 0.25 s at 20 per second
    EXPECT_TRUE(system->isActive());
    // 0.25 s times 20 gives 5; the tolerance of 1 allows for rounding of the birth times.
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 5, 1);
    stepFrames(16);  // 0.52 s: emission is over; the cap (15) was never reached
    // Being active refers to emission only: about 10 particles are still alive here.
    EXPECT_FALSE(system->isActive());
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 10, 1);

    stepFrames(50);  // 1.35 s: the last particles (born near 0.5 s) still live
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_GT(system->getParticleCount(), 0u);
    stepFrames(15);  // 1.6 s: all died, and the system left its parent
    // From here on only the parent is asked, since the system may already be freed and its pointer
    // must not be used.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    stepFrames(2);  // the pool freed it; its timer must not fire again
}

TEST_F(ParticleSystemTest, WithoutAutoRemoveItStaysAndCanRestart) {
    writeAsset("animation/burst.plist", burstPlist("0.2"));
    ParticleSystem* system = ParticleSystem::create("animation/burst.plist");
    ASSERT_NE(system, nullptr);
    parent->addChild(system);
    // Two seconds, well past the 1.2 s at which the last particle of a 0.2 s burst dies.
    stepFrames(120);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // 0.1 s at 20 per second, enough for about two births and still within the 0.2 s of emission.
    stepFrames(6);
    EXPECT_GT(system->getParticleCount(), 0u);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());

    // Moved to another parent through a removal with cleanup: a reset brings its timer back.
    system->retain();
    // The extra reference taken just before keeps the system alive while it has no parent, and is
    // given back once it has one again.
    system->removeFromParent();
    parent->addChild(system);
    system->release();
    system->resetSystem();
    stepFrames(6);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ForeverSystemKeepsEmittingUpToItsCap) {
    writeAsset("animation/fountain.plist", burstPlist("-1"));
    ParticleSystem* system = ParticleSystem::create("animation/fountain.plist");
    ASSERT_NE(system, nullptr);
    // Auto removal is switched on to show that it does not touch a system that never finishes.
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    stepFrames(600);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 15u);  // 20 per second × 1 s life, capped at 15
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(ParticleSystemTest, MissingOrMalformedFilesGiveNullAndOneLogLine) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
    };
    // The faults range from a file that is absent, through broken XML, to values of the wrong
    // kind. 1e400 is well-formed as text but exceeds even a double, whose limit is about 1.8e308.
    const Case cases[] = {
        {"missing file", nullptr},
        {"not XML", "<plist><dict><key>duration</key>"},
        {"not a property list", "<html><body/></html>"},
        {"key without value", "<plist><dict><key>duration</key></dict></plist>"},
        {"unknown value kind", "<plist><dict><key>maxParticles</key><date>1</date></dict></plist>"},
        {"no particle count", "<plist><dict><key>duration</key><real>1</real></dict></plist>"},
        {"number that is not",
         "<plist><dict><key>maxParticles</key><integer>many</integer>"
         "<key>particleLifespan</key><real>1</real></dict></plist>"},
        {"number beyond any float",
         "<plist><dict><key>maxParticles</key><integer>5</integer>"
         "<key>particleLifespan</key><real>1e400</real></dict></plist>"},
        {"wrong kind for a known key",
         "<plist><dict><key>maxParticles</key><string>5</string>"
         "<key>particleLifespan</key><real>1</real></dict></plist>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name per case keeps a file from an earlier case out of the way, notably for the
        // case that must find no file.
        std::string name = "animation/bad" + std::to_string(n++) + ".plist";
        if (c.text) writeAsset(name, c.text);
        // Clearing here makes the counts below belong to this case alone: exactly one line, and
        // that line names the file.
        log.clear();
        EXPECT_EQ(ParticleSystem::create(name), nullptr) << c.what;
        EXPECT_EQ(log.count(), 1u) << c.what;
        EXPECT_EQ(log.countContaining(name), 1u) << c.what;
    }
}

// One still, long-lived particle at the emitter; the emitter then moves away.
// Drawn by the software renderer: free particles stay where they were born,
// grouped ones travel with the emitter.
TEST_F(ParticleSystemTest, FreeParticlesStayWhereBornGroupedOnesFollowTheEmitter) {
    writeDot("animation/dot.png");
    writeAsset("animation/still.plist", R"(<plist version="1.0"><dict>
      <key>duration</key><real>-1</real><key>emissionRate</key><real>100</real>
      <key>maxParticles</key><integer>1</integer><key>particleLifespan</key><real>10</real>
      <key>startParticleSize</key><real>10</real><key>finishParticleSize</key><real>10</real>
      <key>textureFileName</key><string>animation/dot.png</string></dict></plist>)");

    using Type = ParticleSystem::PositionType;
    for (Type type : {Type::Free, Type::Grouped}) {
        SCOPED_TRACE(type == Type::Free ? "free" : "grouped");
        ParticleSystem* system = ParticleSystem::create("animation/still.plist");
        ASSERT_NE(system, nullptr);
        system->setPositionType(type);
        system->setPosition(50, 100);
        parent->addChild(system);
        // One frame at 100 per second yields about 1.7 births, so at least one is due, and the cap
        // of 1 makes the count exact.
        stepFrames(1);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // No frame is stepped after the move, so the difference between the two types must come
        // from drawing alone.
        system->setPosition(150, 100);

        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGBA32);
        drawInto(frame);
        auto litAt = [&](int x, int y) {
            // Row 0 is the top of the surface, so y is flipped as in drawInto.
            auto* row = static_cast<uint8_t*>(frame->pixels) + (200 - y) * frame->pitch;
            return row[x * 4] > 200;  // red channel of RGBA32
        };
        // The particle is 10 points wide and the two probes are 100 apart, so it can light only
        // one of them.
        EXPECT_EQ(litAt(50, 100), type == Type::Free);
        EXPECT_EQ(litAt(150, 100), type == Type::Grouped);
        SDL_FreeSurface(frame);
        // Otherwise the free system would be drawn again during the grouped pass and light the
        // wrong probe.
        system->removeFromParent();
    }
}

// A file asking for a billion particles, each up to ten million points wide,
// must not take the memory of the machine when it is emitted and drawn.
TEST_F(ParticleSystemTest, HostileSizesAndCountsAreCutToTheLimits) {
    writeDot("animation/dot.png");
    // At 1e9 births a second a single frame asks for about 16.7 million particles, so the limits
    // decide the result and not the emission rate.
    auto plist = [](const char* count, const char* texture) {
        return std::string(R"(<plist version="1.0"><dict>
          <key>duration</key><real>-1</real><key>emissionRate</key><real>1e9</real>
          <key>particleLifespan</key><real>10</real>
          <key>startParticleSize</key><real>1e5</real><key>startParticleSizeVariance</key><real>1e7</real>
          <key>finishParticleSize</key><real>1e6</real><key>maxParticles</key><integer>)") +
               count + "</integer>" + texture + "</dict></plist>";
    };
    // Counts, without a picture, so nothing is drawn.
    writeAsset("animation/many.plist", plist("1000000000", ""));
    ParticleSystem* many = ParticleSystem::create("animation/many.plist");
    ASSERT_NE(many, nullptr);
    parent->addChild(many);
    stepFrames(2);
    // The file asks for a billion; the count must stop at the engine's own limit.
    EXPECT_EQ(many->getParticleCount(), ParticleSystem::kMaxParticles);
    many->removeFromParent();

    // Sizes, drawn.
    writeAsset("animation/wide.plist",
               plist("2", "<key>textureFileName</key><string>animation/dot.png</string>"));
    ParticleSystem* wide = ParticleSystem::create("animation/wide.plist");
    ASSERT_NE(wide, nullptr);
    // The middle of the 640 by 1136 frame, which leaves equal room on both sides for the probes.
    wide->setPosition(320, 568);
    parent->addChild(wide);
    stepFrames(1);
    ASSERT_EQ(wide->getParticleCount(), 2u);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA32);
    drawInto(frame);
    auto litAt = [&](int x, int y) {
        return static_cast<uint8_t*>(frame->pixels)[(1136 - y) * frame->pitch + x * 4] > 200;
    };
    // The probes sit 4 pixels inside and 4 outside the expected right edge, so rounding at the
    // edge itself does not matter. The outer one stays in its own pixel row only while half is
    // below 316, because 320 + 316 + 4 reaches the frame's width of 640.
    const int half = static_cast<int>(ParticleSystem::kMaxParticleSize / 2);
    EXPECT_TRUE(litAt(320 + half - 4, 568)) << "drawn at the largest size";
    EXPECT_FALSE(litAt(320 + half + 4, 568)) << "and no larger";
    SDL_FreeSurface(frame);

    // The log was not cleared in between, so this covers the whole run: one line for each file,
    // not one for each particle or frame.
    EXPECT_EQ(log.countContaining("animation/many.plist"), 1u);
    EXPECT_EQ(log.countContaining("animation/wide.plist"), 1u);
}

}  // namespace
