/*
 * Launches the whole app headless and checks what a player meets first: the splash or the menu,
 * the window size, the menu music and the reaction to going to the background. A test sets the
 * host's switches, launches, moves time forward by hand and then inspects the running scene, the
 * texture cache or the recorded sounds. The engine, the host and the caches are shared singletons,
 * so each case starts the engine anew and stops it afterwards. Settings have to be in place before
 * the app is launched, because the launch already picks the first scene and starts its music.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/BaseScene.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"
#include "kit/KtSoundEngine.h"

namespace {

using engine::testing::advance;
using engine::testing::currentScene;

const char* const kMenuMusic = "sounds/bgm_menu.mp3";

// The order matters: the engine starts first, the host is reset so no setting of an earlier test
// remains, and the splash switch is set before launchApp chooses the first scene.
void launch(bool splash, float screenW = 1080, float screenH = 2340, bool render = false) {
    engine::testing::HeadlessOptions options;
    options.screenWidth = screenW;
    options.screenHeight = screenH;
    options.render = render;
    engine::testing::start(options);
    DesktopHost::reset();
    DesktopHost::configure("splash", splash ? "1" : "0");
    engine::testing::launchApp();
}

// Looks in the texture cache under the badge's file name, which tells whether the picture is held
// now, not whether it once was.
bool ageBadgeLoaded() { return engine::TextureCache::getInstance()->getTextureForKey(img_game_age) != nullptr; }

// Answers null when the audio backend is of another kind, so a test checks it before the first
// use.
engine::RecordingAudioBackend* recorder() {
    return dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
}

// The labels of a node and its descendants, in child order.
void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
    // The starting node itself is not tested, only what lies below it; a label is added before the
    // labels inside it.
    for (engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
        collectLabels(child, out);
    }
}

// The whole text has to match, not a part of it.
bool hasLabel(engine::Node* node, const std::string& text) {
    std::vector<engine::Label*> labels;
    collectLabels(node, labels);
    for (engine::Label* label : labels)
        if (label->getString() == text) return true;
    return false;
}

// The first picture of the splash, depth first (it stands in the splash's layout box).
engine::Sprite* ageBadge(engine::Node* node) {
    // A child is tested before its own descendants and the search ends at the first hit, so a
    // sprite added ahead of the badge would be returned in its place. Null means there is no
    // sprite below the node.
    for (engine::Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) return sprite;
        if (engine::Sprite* inside = ageBadge(child)) return inside;
    }
    return nullptr;
}

class StartupTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early. Tests that stop the engine inside their own
    // loop reach this too, so stop() is also called on an engine already stopped.
    void TearDown() override { engine::testing::stop(); }
};

// ---------------------------------------------------------------- first scene and window

TEST_F(StartupTest, WithoutTheSplashTheMenuComesFirstAndTheBadgeIsNeverLoaded) {
    launch(false);
    EXPECT_NE(dynamic_cast<MenuScene*>(currentScene()), nullptr);
    EXPECT_FALSE(ageBadgeLoaded());
    // Longer than the 3.5 seconds of the splash, so a splash or a second scene change that came
    // late would show.
    advance(5);
    EXPECT_NE(dynamic_cast<MenuScene*>(currentScene()), nullptr);
    EXPECT_FALSE(ageBadgeLoaded());
}

TEST_F(StartupTest, WithTheSplashItComesFirstWithItsBadge) {
    launch(true);
    EXPECT_NE(dynamic_cast<SplashScene*>(currentScene()), nullptr);
    EXPECT_TRUE(ageBadgeLoaded());
}

TEST_F(StartupTest, LaunchSetsTheFrameIntervalAndStatsOff) {
    launch(false);
    engine::Director* director = engine::Director::getInstance();
    // One thirtieth of a second as a float, that is 30 frames a second.
    EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 0.033333335f);
    EXPECT_FALSE(director->isDisplayStats());
    const engine::GLContextAttrs attrs = engine::Director::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);
}

TEST_F(StartupTest, TheWindowIsAlways1125WideAndItsHeightFollowsTheScreen) {
    struct Case {
        float screenW, screenH, winH;
    };
    // The height is 1125 * screenH / screenW in whole units: 1125 * 2340 / 1080 = 2437.5 gives
    // 2438, 1125 * 1920 / 1080 gives exactly 2000, and a screen 1125 wide keeps its own height.
    const Case cases[] = {{1080, 2340, 2438}, {1080, 1920, 2000}, {1125, 2436, 2436}};
    for (const Case& c : cases) {
        launch(false, c.screenW, c.screenH);
        const engine::Size win = engine::testing::windowSize();
        EXPECT_FLOAT_EQ(win.width, 1125) << c.screenW << "x" << c.screenH;
        EXPECT_FLOAT_EQ(win.height, c.winH) << c.screenW << "x" << c.screenH;
        // The scenes lay themselves out from that size.
        EXPECT_FLOAT_EQ(currentScene()->getContentSize().height, c.winH);
        engine::testing::stop();
    }
}

// ---------------------------------------------------------------- the splash

TEST_F(StartupTest, TheSplashGivesWayToTheMenuOnce3Point5SecondsAfterItEnters) {
    launch(true);
    engine::Node* splash = currentScene();
    // The two steps close in on the change: still the splash at 3.45 seconds, already the menu at
    // 3.55.
    advance(3.45);
    EXPECT_EQ(currentScene(), splash);
    advance(0.1);
    auto* menu = dynamic_cast<MenuScene*>(currentScene());
    ASSERT_NE(menu, nullptr);
    // The splash is gone with its picture, and nothing replaces the menu later.
    EXPECT_FALSE(ageBadgeLoaded());
    advance(10);
    // Compares the pointer, not just the type, so even a second MenuScene put in place of the
    // first would fail.
    EXPECT_EQ(currentScene(), menu);
}

TEST_F(StartupTest, TouchesAndBackDoNotSkipTheSplash) {
    launch(true);
    engine::Node* splash = currentScene();
    engine::testing::touchDown(500, 1000);
    engine::testing::touchUp(500, 1000);
    engine::testing::keyBack();
    // Stays below 3.5 seconds, when the splash would leave by itself; a change seen here could
    // only come from the touch or the back key.
    advance(3.0);
    EXPECT_EQ(currentScene(), splash);
}

TEST_F(StartupTest, TheAgeBadgeShowsTheHostsTextOr8Plus) {
    struct Case {
        const char* hostAge;
        const char* shown;
    };
    const Case cases[] = {{"", "8+"}, {"12+", "12+"}, {"16+", "16+"}};
    for (const Case& c : cases) {
        // The app is not launched here: the splash is created by hand after the host's age is set,
        // so its labels can be read without running it.
        engine::testing::start();
        DesktopHost::reset();
        DesktopHost::configure("age", c.hostAge);
        EXPECT_EQ(SplashScene::getAgeText(), c.shown);
        engine::RefPtr<SplashScene> splash = SplashScene::create();
        ASSERT_TRUE(splash);
        engine::Sprite* badge = ageBadge(splash.get());
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(hasLabel(badge, c.shown)) << c.hostAge;
        EXPECT_TRUE(hasLabel(badge, "适龄提示"));
        // Lets go of the scene while the engine is still running, so its nodes do not outlive what
        // they were built with.
        splash.reset();
        engine::testing::stop();
    }
}

TEST_F(StartupTest, TheSplashShowsTheAdviceAndTheCopyrightNoticeInPlace) {
    launch(true);
    engine::Node* splash = currentScene();
    const engine::Size win = engine::testing::windowSize();
    std::vector<engine::Label*> labels;
    collectLabels(splash, labels);
    struct Expect {
        std::string text;
        // Both are fractions, but of different sides: y of the window's height and size of its
        // width. In a window 1125 wide, 0.064 makes a font size of 72.
        float y, size;
    };
    const Expect expected[] = {{"健康游戏忠告", 0.725f, 0.064f},
                               {SplashScene::getHealthAdvice(), 0.45f, 0.043f},
                               {SplashScene::getCopyrightNotice(), 0.15f, 0.03f}};
    for (const Expect& e : expected) {
        engine::Label* found = nullptr;
        // Stays null when no label has the text, and the assertion below then names the missing
        // one.
        for (engine::Label* label : labels)
            if (label->getString() == e.text) found = label;
        ASSERT_NE(found, nullptr) << e.text;
        EXPECT_FLOAT_EQ(found->getPosition().x, 0.5f * win.width);
        EXPECT_NEAR(found->getPosition().y, e.y * win.height, 0.01);
        EXPECT_NEAR(found->getFontSize(), e.size * win.width, 0.01);
        EXPECT_EQ(found->getTextColor(), engine::Color4B(83, 51, 38, 255));
    }
    EXPECT_NE(SplashScene::getCopyrightNotice().find("\n\n"), std::string::npos);
    engine::Sprite* badge = ageBadge(splash);
    ASSERT_NE(badge, nullptr);
    EXPECT_FLOAT_EQ(badge->getPosition().x, 0.8f * win.width);
    EXPECT_FLOAT_EQ(badge->getPosition().y, 0.8f * win.height);
}

TEST_F(StartupTest, SplashAndMenuPictures) {
    launch(true, 1080, 2340, true);
    // One second in, the splash is still up; three more make 4 seconds, past its 3.5, so the
    // second picture is of the menu. The pictures are written for people to look at and compared
    // with nothing.
    advance(1);
    ASSERT_TRUE(engine::testing::screenshot(std::string(VANTOR_TEST_BINARY_DIR) + "/splash.png"));
    advance(3);
    ASSERT_NE(dynamic_cast<MenuScene*>(currentScene()), nullptr);
    ASSERT_TRUE(engine::testing::screenshot(std::string(VANTOR_TEST_BINARY_DIR) + "/menu.png"));
}

// ---------------------------------------------------------------- music

TEST_F(StartupTest, TheMenuPlaysItsMusicAndTheGameSilencesIt) {
    launch(false);
    // Taking the sounds also empties the record, so the next call answers only what was played
    // since.
    std::vector<std::string> played = engine::testing::takePlayedSounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], kMenuMusic);
    ASSERT_NE(recorder(), nullptr);
    EXPECT_TRUE(recorder()->isMusicPlaying());
    EXPECT_TRUE(recorder()->musicLoops());

    engine::RefPtr<GameScene> game = GameScene::create();
    ASSERT_TRUE(game);
    engine::Director::getInstance()->replaceScene(game.get());
    // No time is advanced after the scene is replaced: the music has to stop within the change
    // itself, not a frame later.
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // Throws away what the game scene may have played, so the count below is of the menu's sounds
    // alone.
    engine::testing::takePlayedSounds();

    // Back to the menu: its music starts again from the beginning, looping, at full volume.
    engine::Director::getInstance()->replaceScene(MenuScene::create().get());
    played = engine::testing::takePlayedSounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], kMenuMusic);
    EXPECT_TRUE(recorder()->musicLoops());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(StartupTest, NoMenuMusicWhileTheSoundSwitchesForbidIt) {
    struct Case {
        bool sound, music;
    };
    // One switch is off in each case while the other stays on, which shows that either alone keeps
    // the music silent.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        engine::testing::start();
        DesktopHost::reset();
        // Set before launchApp, since the menu asks for its music as it comes up.
        KtSoundEngine::getInstance()->setSoundEnable(c.sound);
        KtSoundEngine::getInstance()->setBGMEnable(c.music);
        engine::testing::launchApp();
        EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
        EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
        // Remembered, so switching the sound on starts it.
        EXPECT_EQ(KtSoundEngine::getInstance()->getCurrentBgm(), kMenuMusic);
        engine::testing::stop();
    }
}

TEST_F(StartupTest, ABaseSceneWithoutMusicStopsThePlayingOne) {
    launch(false);
    // Without music playing first, the silence checked at the end would prove nothing.
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    engine::RefPtr<BaseScene> quiet = BaseScene::create();
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->getBgm(), "");
    EXPECT_TRUE(quiet->isBgmLoop());
    engine::Director::getInstance()->replaceScene(quiet.get());
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(StartupTest, TheMenuSceneLoadsBothAtlasesAndHoldsOnlyTheMenu) {
    launch(false);
    auto* menu = dynamic_cast<MenuScene*>(currentScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getBgm(), kMenuMusic);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("res/tilefuse.plist"));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("res/game_res.plist"));
    ASSERT_EQ(menu->getChildren().size(), 1u);
    // The layer is recognized by its type name, so renaming the class means changing this text as
    // well.
    EXPECT_EQ(menu->getChildren()[0]->getTypeName(), "MenuLayer");
}

// ---------------------------------------------------------------- app lifecycle

TEST_F(StartupTest, TheBackgroundStopsTheFrameLoopAndTheForegroundRestartsIt) {
    launch(false);
    // Only the director's animating flag is checked, first off and then on again; no frames are
    // counted.
    engine::testing::enterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    engine::testing::enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

}  // namespace
