#include "engine/fx/ParticleSystem.h"

#include "FxFixture.h"

using engine::ParticleSystem;

namespace {

// A burst: emits 20 per second for `duration` seconds, each particle living
// exactly one second (no variance), so every death time is known.
std::string burstPlist(const std::string& duration) {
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

class ParticleSystemTest : public FxFixture {};

TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfAfterItsLastParticle) {
    writeAsset("animation/burst.plist", burstPlist("0.5"));
    ParticleSystem* system = ParticleSystem::create("animation/burst.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);

    stepFrames(15);  // 0.25 s at 20 per second
    EXPECT_TRUE(system->isActive());
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 5, 1);
    stepFrames(16);  // 0.52 s: emission is over; the cap (15) was never reached
    EXPECT_FALSE(system->isActive());
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 10, 1);

    stepFrames(50);  // 1.35 s: the last particles (born near 0.5 s) still live
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_GT(system->getParticleCount(), 0u);
    stepFrames(15);  // 1.6 s: all died, and the system left its parent
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    stepFrames(2);  // the pool freed it; its timer must not fire again
}

TEST_F(ParticleSystemTest, WithoutAutoRemoveItStaysAndCanRestart) {
    writeAsset("animation/burst.plist", burstPlist("0.2"));
    ParticleSystem* system = ParticleSystem::create("animation/burst.plist");
    ASSERT_NE(system, nullptr);
    parent->addChild(system);
    stepFrames(120);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    stepFrames(6);
    EXPECT_GT(system->getParticleCount(), 0u);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleSystemTest, ForeverSystemKeepsEmittingUpToItsCap) {
    writeAsset("animation/fountain.plist", burstPlist("-1"));
    ParticleSystem* system = ParticleSystem::create("animation/fountain.plist");
    ASSERT_NE(system, nullptr);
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
        {"wrong kind for a known key",
         "<plist><dict><key>maxParticles</key><string>5</string>"
         "<key>particleLifespan</key><real>1</real></dict></plist>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "animation/bad" + std::to_string(n++) + ".plist";
        if (c.text) writeAsset(name, c.text);
        log.clear();
        EXPECT_EQ(ParticleSystem::create(name), nullptr) << c.what;
        EXPECT_EQ(log.count(), 1u) << c.what;
        EXPECT_EQ(log.countContaining(name), 1u) << c.what;
    }
}

}  // namespace
