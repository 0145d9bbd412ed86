/*
 * Builds particle systems from a plist fixture, lets a headless engine run for a set time, and
 * checks what is then alive, where it is and whether the system is still in the scene. The fixture
 * is read either straight from its file or into a map whose entries a test changes before creating
 * the system. Particles move only while the engine advances and the system is in the scene, so
 * tests add it first, advance, then read counts and positions. The render test also draws a frame
 * and reads its pixels and draw statistics.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Plist.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/FrameChecks.h"

using namespace engine;

namespace {

// No GL: particles move in the scheduler all the same.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
    // Reads the file anew and returns the map by value, so entries changed or erased in one case
    // can't leak into the next.
    static ValueMap fixture() { return Plist::readMapFromFile(renderFixture("particles.plist")); }
};

TEST_F(ParticleSystemTest, ReadsTheFileAndItsEmbeddedPicture) {
    RefPtr<ParticleSystem> p = ParticleSystem::create(renderFixture("particles.plist"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 50);  // no rate in the file: particles / life
    EXPECT_FLOAT_EQ(p->getAngle(), 90);
    EXPECT_EQ(p->getStartColor(), Color4F(1, 0, 0, 1));
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);  // from the base64 gzip data
}

// With 50 particles a second, half a second gives about 25; the tolerance of 2 leaves room for how
// the time falls into frames. GROUPED positions are read with the angle's variance at 0, so x
// stays near 0 and only y tells the direction.
TEST_F(ParticleSystemTest, EmitsAtItsRateAndMovesAlongItsAngle) {
    struct Case {
        float angle;
        float expectDy;  // sign of the mean vertical travel
    } cases[] = {{90, 1}, {270, -1}};
    for (const Case& c : cases) {
        RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(fixture(), "");
        p->setAngle(c.angle);
        p->setAngleVar(0);
        p->setPositionType(ParticleSystem::PositionType::GROUPED);
        engine::testing::currentScene()->addChild(p);
        engine::testing::advance(0.5);
        EXPECT_NEAR(p->getParticleCount(), 25, 2);
        float dy = 0;
        for (Vec2 at : p->getParticlePositions()) {
            EXPECT_NEAR(at.x, 0, 1);
            dy += at.y;
        }
        // Multiplying by the expected sign lets one check serve both cases: at 270 degrees dy is
        // negative, and times -1 it is positive. A sum of 0, as from an empty list, fails too.
        EXPECT_GT(dy * c.expectDy, 0);
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfAndTheSceneGoesIdle) {
    RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(fixture(), "");
    p->setDuration(0.2f);
    p->setAutoRemoveOnFinish(true);
    engine::testing::currentScene()->addChild(p);
    // A free particle stays where it was emitted when the system moves.
    engine::testing::advance(0.1);
    // Both readings are taken without advancing the engine between them, so the difference comes
    // from the move alone. Positions are relative to the system: moving it 300 to the right makes
    // a particle that stays put read 300 less.
    std::vector<Vec2> before = p->getParticlePositions();
    p->setPosition(300, 0);
    std::vector<Vec2> after = p->getParticlePositions();
    ASSERT_FALSE(before.empty());
    EXPECT_NEAR(after[0].x, before[0].x - 300, 0.01f);
    // Now 0.5 s in, past the 0.2 s duration: emission has ended, but particles are still alive, so
    // the system must keep its place in the scene until they are gone.
    engine::testing::advance(0.4);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_NE(p->getParent(), nullptr);
    EXPECT_TRUE(nextFrameChanges());  // the last particles still move
    engine::testing::advance(1.0);  // the last particles live 1 s
    EXPECT_EQ(p->getParticleCount(), 0);
    // The scene has let go of the system by now; the test's own RefPtr is what keeps it valid for
    // these checks.
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_FALSE(nextFrameChanges());
}

// A system that emits nothing (rate 0) still ends when its duration is up, and then goes away.
TEST_F(ParticleSystemTest, ASystemThatEmitsNothingStillEnds) {
    ValueMap d = fixture();
    d["emissionRate"] = 0.0;
    d["duration"] = 0.3;
    RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(d, "");
    ASSERT_TRUE(p);
    p->setAutoRemoveOnFinish(true);
    engine::testing::currentScene()->addChild(p);
    engine::testing::advance(0.5);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
}

// The radius starts at 200 and ends equal to it, so it doesn't change while the particles turn, by
// up to 27 degrees in 0.3 s at 90 degrees a second. Their distance from the centre must therefore
// stay 200 whatever their age.
TEST_F(ParticleSystemTest, RadiusModeKeepsParticlesOnTheirCircle) {
    ValueMap d = fixture();
    d["emitterType"] = 1;
    d["maxRadius"] = 200.0;
    d["minRadius"] = -1.0;  // equal to the start radius
    d["rotatePerSecond"] = 90.0;
    RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(d, "");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    p->setPositionType(ParticleSystem::PositionType::GROUPED);
    engine::testing::currentScene()->addChild(p);
    engine::testing::advance(0.3);
    // Without this check an empty list would let the loop below pass having tested nothing.
    ASSERT_GT(p->getParticleCount(), 0);
    for (Vec2 at : p->getParticlePositions()) EXPECT_NEAR(at.length(), 200, 0.5f);
}

TEST_F(ParticleSystemTest, BadFilesLogAndFallBack) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it must be taken out again before the
    // test returns.
    LogSink old = setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(ParticleSystem::create("particles/no_such_file.plist"));
    ValueMap empty = fixture();
    empty.erase("maxParticles");
    EXPECT_FALSE(ParticleSystem::createWithDictionary(empty, ""));
    ValueMap junk = fixture();
    junk["textureImageData"] = std::string("bm90IGEgcGljdHVyZQ==");
    RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(junk, "");
    // Restored ahead of the ASSERT below, which returns from the test on failure and would
    // otherwise leave the sink writing to a vector that is gone.
    setLogSink(old);
    ASSERT_TRUE(p);
    EXPECT_NE(p->getTexture(), nullptr);  // plain squares
    EXPECT_GE(lines.size(), 3u);
}

class ParticleRenderTest : public RenderTest {};

// Speed 0 keeps the particles at the emitter, and equal start and end colours make their age
// irrelevant to the colour. A size of 200 reaches about 100 from a particle's centre, so the point
// 300 away must stay black. Each particle is a quad of 4 vertices, and all of them must go out in
// one draw call.
TEST_F(ParticleRenderTest, ParticlesDrawInTheirColourAsOneBatch) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    RefPtr<ParticleSystem> p = ParticleSystem::create(renderFixture("particles.plist"));
    ASSERT_TRUE(p);
    p->setPosition(500, 1000);
    p->setSpeed(0);
    p->setStartSize(200);
    p->setEndColor({0, 0, 1, 1});
    p->setStartColor({0, 0, 1, 1});
    p->setTextureWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("paper_0.png"));
    scene->addChild(p);
    engine::testing::advance(0.3);
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(500, 1000), {0, 0, 255}));
    EXPECT_TRUE(near(shot.at(500, 1300), Color3B::BLACK));
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_EQ(FrameRenderer::lastFrameStats().vertices, 4 * p->getParticleCount());
}

}  // namespace

namespace {

// Each case spoils one entry of an otherwise good map. Unlike a missing maxParticles, which is
// refused, a bad value must still give a system, with its count held to 100000 and finite
// positions.
TEST_F(ParticleSystemTest, HostileNumbersAreClampedOrDefaulted) {
    struct Case {
        const char* key;
        Value value;
    } cases[] = {
        {"maxParticles", 1000000000},
        {"maxParticles", 1e30},
        {"particleLifespan", -5.0},
        {"emissionRate", 1e30},
        {"duration", std::string("soon")},
        {"startParticleSize", -100.0},
        {"speed", std::string("nan")},
        {"emitterType", -1e30},
        {"positionType", 1e30},
        {"blendFuncSource", -5.0},
        {"blendFuncDestination", 1e30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ValueMap d = fixture();
        d[c.key] = c.value;
        RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(d, "");
        ASSERT_TRUE(p);
        EXPECT_LE(p->getTotalParticles(), 100000);
        // The fixture's blend (source alpha, one minus source alpha), or the usual factor for a bad one.
        EXPECT_TRUE(p->getBlendFunc().src == 0x0302 || p->getBlendFunc().src == 1) << p->getBlendFunc().src;
        // Holds for the case with a bad destination as well: the factor it falls back to is the
        // same one the fixture names.
        EXPECT_EQ(p->getBlendFunc().dst, 0x0303u);
        engine::testing::currentScene()->addChild(p);
        engine::testing::advance(0.2);
        for (Vec2 at : p->getParticlePositions()) {
            EXPECT_TRUE(std::isfinite(at.x));
            EXPECT_TRUE(std::isfinite(at.y));
        }
        p->removeFromParent();
    }
}

}  // namespace
