/*
 * Triggers the three celebration effects of GameLogic on a test engine and checks what they add to
 * the running scene and which sounds they play. A test calls an effect, reads the scene's direct
 * children through emitters() or coins(), then moves the clock with advance() and reads them
 * again. Reading the sound log also empties it, so each check covers only the sounds since the one
 * before. The timing checks add up over successive advance() calls, so changing one step shifts
 * the checks after it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/widgets/WidgetTestSupport.h"
#include "widgets/GameLogic.h"

namespace {

using engine::Vec2;

// Finds the nodes of an effect by walking the running scene, since the effects hand nothing back
// to the tests.
class CelebrationTest : public widgettest::WidgetTest {
protected:
    // The base set-up runs first because the two calls after it query the test engine. Emptying
    // the sound log here keeps earlier sounds out of a test's first comparison.
    void SetUp() override {
        widgettest::WidgetTest::SetUp();
        engine::testing::takePlayedSounds();
        win = engine::testing::windowSize();
    }
    static engine::Node* scene() { return engine::testing::currentScene(); }
    // Looks at direct children only, so the trail attached to each flying coin is not counted. The
    // order is that of the scene's child list, which the tests index to tell right from left.
    static std::vector<engine::ParticleSystem*> emitters() {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* child : scene()->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(p);
        return out;
    }
    // Recognises a coin by the picture it shows, not by its type alone. The pointers are borrowed
    // from the scene and landed coins leave it, so take a new list after advance().
    static std::vector<engine::Sprite*> coins() {
        engine::SpriteFrame* coin = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("icon_coin.png");
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : scene()->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child);
            if (s && s->isFrameDisplayed(coin)) out.push_back(s);
        }
        return out;
    }
    static size_t count(const std::vector<std::string>& sounds, const std::string& name) {
        size_t n = 0;
        for (const std::string& s : sounds) n += s == name;
        return n;
    }
    engine::Size win;
};

TEST_F(CelebrationTest, FireworksRiseFromBothSidesWithASound) {
    GameLogic::showFullSceneFireworks();
    std::vector<engine::ParticleSystem*> shown = emitters();
    // Stops the test on a wrong count, as the loop below indexes both emitters.
    ASSERT_EQ(shown.size(), 2u);
    struct Expected {
        Vec2 position;
        float angle;
    };
    // Right side first, then left, matching the order in the scene. The angles mirror each other,
    // 20 degrees either side of 90.
    const Expected expected[] = {{{win.width, 0.5f * win.height}, 110.0f}, {{0.0f, 0.5f * win.height}, 70.0f}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i]->getPosition(), expected[i].position) << i;
        EXPECT_FLOAT_EQ(shown[i]->getAngle(), expected[i].angle) << i;
        EXPECT_EQ(shown[i]->getLocalZOrder(), 999);
        EXPECT_TRUE(shown[i]->isAutoRemoveOnFinish());
    }
    // Comparing the whole list also proves that two emitters share a single sound.
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_confetti.wav"});

    engine::testing::advance(0.5);
    EXPECT_GT(emitters()[0]->getParticleCount(), 0);
    // The description's emission ends after 1.2 s and its sparks live at most about 2 s more.
    engine::testing::advance(5.0);
    // 5.5 s have passed by now, well beyond the roughly 3.2 s of emission plus spark life, so
    // auto-removal has taken both emitters out.
    EXPECT_TRUE(emitters().empty());
}

TEST_F(CelebrationTest, ConfettiOfSixColoursFromEachSide) {
    GameLogic::showFullSceneColorRibbon();
    std::vector<engine::ParticleSystem*> shown = emitters();
    ASSERT_EQ(shown.size(), 12u);
    // The order matters: entry n belongs to the picture paper_n.png.
    const engine::Color4B colors[] = {{229, 0, 97, 255},  {10, 164, 61, 255}, {255, 215, 0, 255},
                                      {0, 160, 235, 255}, {230, 0, 40, 255},  {238, 117, 0, 255}};
    for (size_t i = 0; i < shown.size(); ++i) {
        // Emitters 0 to 5 are on the right and 6 to 11 on the left, each side running through the
        // colours once. Emitter 8, for example, is on the left with colour 2 (255, 215, 0) and
        // paper_2.png.
        const bool right = i < 6;
        const engine::ParticleSystem* p = shown[i];
        EXPECT_EQ(p->getPosition(), right ? Vec2(win.width, 0.7f * win.height) : Vec2(0.0f, 0.7f * win.height)) << i;
        EXPECT_FLOAT_EQ(p->getAngle(), right ? 120.0f : 60.0f) << i;
        EXPECT_FLOAT_EQ(p->getEmissionRate(), 400.0f) << i;
        EXPECT_EQ(p->getLocalZOrder(), 99) << i;
        EXPECT_TRUE(p->isAutoRemoveOnFinish()) << i;
        // Start and end colour are equal, so a piece of paper keeps its colour while it falls.
        const engine::Color4F color(colors[i % 6]);
        EXPECT_EQ(p->getStartColor(), color) << i;
        EXPECT_EQ(p->getEndColor(), color) << i;
        EXPECT_EQ(p->getTexture(), engine::SpriteFrameCache::getInstance()
                                       ->getSpriteFrameByName("paper_" + std::to_string(i % 6) + ".png")
                                       ->getTexture())
            << i;
    }
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_confetti.wav"});
    engine::testing::advance(8.0);
    EXPECT_TRUE(emitters().empty());
}

TEST_F(CelebrationTest, CoinsFlyOneAfterAnotherAndOnlyTheFirstSoundsOnArrival) {
    // Over the whole window height: 1.5 s of flight.
    const Vec2 from(200, 100);
    const Vec2 to(200, 100 + win.height);
    GameLogic::showFlyCoins(0.75f, from, to);
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/bonus.mp3"});
    std::vector<engine::Sprite*> flying = coins();
    ASSERT_EQ(flying.size(), 6u);
    for (engine::Sprite* coin : flying) {
        EXPECT_EQ(coin->getPosition(), from);
        EXPECT_FLOAT_EQ(coin->getScale(), 0.75f);
        EXPECT_EQ(coin->getLocalZOrder(), 999);
        // Guards the at(0) below, which needs a child to be there.
        ASSERT_EQ(coin->getChildrenCount(), 1u);
        engine::Node* trail = coin->getChildren().at(0);
        EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(trail), nullptr);
        EXPECT_EQ(trail->getPosition(), Vec2(50, 50));  // the centre of the unscaled 100 x 100 coin
    }

    // 0.1 s in: the first two have left, the others wait their turn.
    engine::testing::advance(0.1);
    // Coins leave 0.08 s apart: coin 1 at 0.08 s is already moving, coin 2 at 0.16 s is not.
    flying = coins();
    ASSERT_EQ(flying.size(), 6u);
    EXPECT_NE(flying[0]->getPosition(), from);
    EXPECT_NE(flying[1]->getPosition(), from);
    for (size_t i = 2; i < 6; ++i) EXPECT_EQ(flying[i]->getPosition(), from) << i;

    engine::testing::advance(1.35);  // 1.45 s
    EXPECT_EQ(coins().size(), 6u);
    // The starting sound was taken above, so an empty log means nothing sounds during the flight.
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());

    engine::testing::advance(0.1);  // 1.55 s: the first has landed
    EXPECT_EQ(coins().size(), 5u);
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_flycoin.mp3"});

    engine::testing::advance(0.15);  // 1.70 s: coins 1 and 2 (1.58, 1.66) are down, coin 3 (1.74) is not
    EXPECT_EQ(coins().size(), 3u);
    // Coin 5 lands last, at 1.5 + 5 x 0.08 = 1.9 s, and the clock now stands at 1.95 s.
    engine::testing::advance(0.25);  // past 1.9 s: all down
    EXPECT_TRUE(coins().empty());
    // The log was last emptied after the first landing, so this covers the five later coins, which
    // land silently.
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
}

TEST_F(CelebrationTest, CoinsFlightTimeFollowsTheDistance) {
    struct Case {
        float fraction;  // of the window height
        double landing;  // seconds of the first coin
    };
    // The landing time is 1.5 s times the fraction: 0.5 gives 0.75 s, 0.2 gives 0.3 s.
    const Case cases[] = {{0.5f, 0.75}, {0.2f, 0.3}, {1.0f, 1.5}};
    for (const Case& c : cases) {
        const Vec2 from(100, 200);
        // The offsets 0.6 and 0.8 form a 3-4-5 triangle, so the slanted path is exactly fraction x
        // window height long. A flight time taken from only one axis would fail here.
        const Vec2 to(100 + 0.6f * c.fraction * win.height, 200 + 0.8f * c.fraction * win.height);
        GameLogic::showFlyCoins(1.0f, from, to);
        // Drops the starting sound, leaving only the landing sound for the check below.
        engine::testing::takePlayedSounds();
        engine::testing::advance(c.landing - 0.05);
        EXPECT_EQ(coins().size(), 6u) << c.fraction;
        // Now 0.02 s past the first landing and 0.06 s before the second, so exactly one coin is
        // gone.
        engine::testing::advance(0.07);
        EXPECT_EQ(coins().size(), 5u) << c.fraction;
        EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_flycoin.mp3"});
        // The last coin lands 0.4 s after the first. The scene must be empty again before the next
        // case counts its coins.
        engine::testing::advance(1.0);
        EXPECT_TRUE(coins().empty());
    }
}

TEST_F(CelebrationTest, CoinsToTheirOwnStartLandAtOnceStillOneAfterAnother) {
    GameLogic::showFlyCoins(1.0f, Vec2(300, 300), Vec2(300, 300));
    engine::testing::takePlayedSounds();
    // With no distance the flight takes no time, but the 0.08 s spacing remains: at 0.033 s only
    // coin 0 is down.
    engine::testing::advance(1.0 / 30.0);
    EXPECT_EQ(coins().size(), 5u);
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_flycoin.mp3"});
    engine::testing::advance(0.1);  // 0.13 s: coin 1 (0.08) is down, coin 2 (0.16) is not
    EXPECT_EQ(coins().size(), 4u);
    engine::testing::advance(0.4);
    EXPECT_TRUE(coins().empty());
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
}

TEST_F(CelebrationTest, BrokenParticleFilesLeaveTheEffectWithoutEmittersButNoCrash) {
    // A package whose particle files are cut short stands in front of the real one.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantor-widgets-broken-particles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "particles");
    for (const char* name : {"particle_lihua.plist", "particle_gold_tail.plist"}) {
        // The text breaks off after a key without its value, so the file is found but cannot be
        // parsed.
        std::ofstream(dir / "particles" / name) << "<?xml version=\"1.0\"?><plist><dict><key>angle</key>";
    }
    engine::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    widgettest::LogCapture log;

    GameLogic::showFullSceneFireworks();
    EXPECT_TRUE(emitters().empty());
    EXPECT_TRUE(log.contains("particles/particle_lihua.plist"));
    // The sound does not depend on the emitters being loaded.
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_confetti.wav"});

    GameLogic::showFlyCoins(1.0f, Vec2(100, 100), Vec2(100, 600));
    ASSERT_EQ(coins().size(), 6u);
    EXPECT_EQ(coins()[0]->getChildrenCount(), 0u);  // no trail
    EXPECT_TRUE(log.contains("particles/particle_gold_tail.plist"));
    engine::testing::advance(1.0);
    EXPECT_TRUE(coins().empty());
    std::filesystem::remove_all(dir);
}

TEST_F(CelebrationTest, NoCoinPictureMeansNoCoinsAndNoSound) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("icon_coin.png");
    widgettest::LogCapture log;
    GameLogic::showFlyCoins(1.0f, Vec2(100, 100), Vec2(100, 600));
    EXPECT_TRUE(log.contains("icon_coin.png"));
    // Checks all children instead of coins(), which would look up the very picture removed above.
    EXPECT_TRUE(scene()->getChildren().empty());
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
}

TEST_F(CelebrationTest, NothingWithoutARunningScene) {
    engine::Director::destroyInstance();
    GameLogic::showFullSceneFireworks();
    GameLogic::showFullSceneColorRibbon();
    GameLogic::showFlyCoins(1.0f, Vec2(0, 0), Vec2(100, 100));
    // Must come before the getInstance() call below, which creates a director; it shows that the
    // effects did not create one themselves.
    EXPECT_FALSE(engine::Director::hasInstance());
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());

    engine::Director::getInstance();  // an engine that runs no scene yet
    GameLogic::showFullSceneFireworks();
    GameLogic::showFlyCoins(1.0f, Vec2(0, 0), Vec2(100, 100));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
}

}  // namespace
