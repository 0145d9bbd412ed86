// The pause panel over a paused game: the board and the records stored at the pause, continue
// (also on Back), restart, home with the game kept for the next visit, help and the sound switch;
// and pictures of the pause and game-over panels.
#include <algorithm>
#include <string>
#include <vector>

#include "app/MenuScene.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/scene/ParticleSystem.h"
#include "game/GameOverPanel.h"
#include "game/PausePanel.h"
#include "game/game/GameLayerTestSupport.h"
#include "host/DesktopHost.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "menu/HelpPanel.h"
#include "widgets/KtButtonUtils.h"

using gametest::GameScreenTest;
using gametest::kFrame;
using gametest::sceneChildren;
using gametest::tapNode;

namespace {

std::string text(const char* key) { return KtTextManager::getInstance()->getStringByName(key); }
std::string shotPath(const std::string& name) { return std::string(VANTOR_TEST_BINARY_DIR) + "/" + name; }

// Gives nullptr when no pause panel is in the scene, so the tests use it both to fetch the panel
// and to prove that it has gone.
PausePanel* pausePanel() { return gametest::firstSceneChild<PausePanel>(); }

// A button without a label child gives an empty string, so a missing caption fails the comparison
// with the expected text instead of crashing the test.
std::string caption(const engine::Node* button) {
    auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(BUTTON_LABEL_TAG));
    return label ? label->getString() : std::string();
}

class PauseTest : public GameScreenTest {
protected:
    // A game with a few tiles on the board and some score.
    void startPlaying(bool render = false) {
        // The helper returns void because ASSERT_GT can only be used in a void function.
        startGame(1080, 2340, render, 5);
        // Right after the start the layer is still in its initial state, where swipes do nothing;
        // one frame gets the game going.
        engine::testing::advance(kFrame);
        for (int i = 0; i < 3; ++i) {
            swipeDown();
            // After a drop there is no piece until the next one comes, and a swipe in that gap is
            // ignored, so each drop has to wait for it.
            ASSERT_GT(waitForPiece(), 0) << "piece " << i;
        }
        // Makes sure the score is above zero, so that a kept score can be told from a reset one.
        LevelData::getInstance()->addScore(120);
    }

    // The pause button, and the panel open past its animation.
    PausePanel* pause() {
        // Calls the button's handler directly. The 0.2 s let the opening finish, so taps land on
        // buttons that have come to rest. The result may be null, which the callers assert
        // against.
        layer->onPause(nullptr);
        engine::testing::advance(0.2);
        return pausePanel();
    }
};

TEST_F(PauseTest, PanelLayout) {
    startPlaying();
    PausePanel* panel = pause();
    ASSERT_NE(panel, nullptr);
    const float W = engine::testing::windowSize().width;
    // Both sides follow the window's width, so the panel keeps its 2:3 shape (0.7 to 1.05) however
    // tall the window is.
    EXPECT_FLOAT_EQ(panel->getPanelSize().width, 0.7f * W);
    EXPECT_FLOAT_EQ(panel->getPanelSize().height, 1.05f * W);
    EXPECT_EQ(panel->getBgType(), PANEL_BG_GLOW);
    EXPECT_EQ(panel->getCloseBtn(), nullptr);
    EXPECT_EQ(panel->getTag(), PANEL_TAG);
    EXPECT_EQ(panel->getGameLayer(), layer);

    // Continue on top, then restart, then home.
    const auto& main = panel->getMainMenu()->getChildren();
    ASSERT_EQ(main.size(), 3u);
    // The children are compared by pointer, so the order in which the buttons were added to the
    // menu matters as well as their places. The y axis points up: a smaller y is lower on the
    // screen.
    const engine::Node* expected[] = {panel->getContinueBtn(), panel->getRestartBtn(), panel->getHomeBtn()};
    const char* keys[] = {"str_continue", "str_restart", "str_home"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(main[i], expected[i]) << i;
        EXPECT_EQ(caption(main[i]), text(keys[i])) << i;
        if (i > 0) {
            EXPECT_LT(main[i]->getPosition().y, main[i - 1]->getPosition().y) << i;
        }
    }
    EXPECT_LT(panel->getHelpBtn()->getPosition().x, panel->getSoundBtn()->getPosition().x);
    // Index 0 is the sound-on face and index 1 the muted one; a fresh panel has to show the
    // current setting.
    EXPECT_EQ(panel->getSoundBtn()->getSelectedIndex(), 0u);
}

TEST_F(PauseTest, PauseStoresTheBoardAndTheRecordsWithoutCountingAGame) {
    startPlaying();
    ASSERT_FALSE(board()->getBlocks().empty());
    const int games = GameData::getInstance()->getTodayGameCount();
    // Drops the host calls made while the game was starting, so the count at the end covers the
    // pause alone.
    DesktopHost::takeCalls();
    ASSERT_NE(pause(), nullptr);
    EXPECT_TRUE(layer->getIsPaused());
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), board()->getBlockData());
    EXPECT_TRUE(LevelData::getInstance()->isExistUnfinishedGame());
    // The records equal the running game's values only because no higher ones were stored before;
    // the pause writes them while the game is still in its playing state.
    EXPECT_EQ(GameData::getInstance()->getScoreRecord(), LevelData::getInstance()->getScore());
    EXPECT_EQ(GameData::getInstance()->getNumRecord(), LevelData::getInstance()->getMaxNumLevel());
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), games);
    const std::vector<std::string> calls = DesktopHost::takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInterstitialAd"), 1);
}

TEST_F(PauseTest, PauseButtonOpensThePanelAfterSavingTheBoard) {
    startPlaying();
    // Overwrites the stored board first, so the match further down can only come from this pause.
    LevelData::getInstance()->setBlocksData("");
    // The clock is not advanced here: the panel must be in the scene and the board stored by the
    // time the handler returns.
    layer->onPause(nullptr);
    ASSERT_EQ(sceneChildren<PausePanel>().size(), 1u);
    EXPECT_EQ(pausePanel()->getGameLayer(), layer);
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), board()->getBlockData());
    layer->onPause(nullptr);  // already paused: no second panel
    EXPECT_EQ(sceneChildren<PausePanel>().size(), 1u);
}

// Continue and Back are one action: the loop goes on at once, the panel closes in 0.15 s.
TEST_F(PauseTest, ContinueAndBackResumeAtOnceAndClose) {
    struct Case {
        const char* name;
        bool back;
    };
    const Case cases[] = {{"continue button", false}, {"Back", true}};
    bool started = false;
    for (const Case& c : cases) {
        // Each case needs a game of its own, so the previous one is torn down by hand. The first
        // case has nothing to tear down, and the framework itself tears down the last.
        if (started) TearDown();
        started = true;
        startPlaying();
        PausePanel* panel = pause();
        ASSERT_NE(panel, nullptr) << c.name;
        // Holds a reference, so the raw pointer stays valid even when the scene lets go of the
        // panel.
        engine::RefPtr<PausePanel> keep(panel);
        const float stateTime = layer->getStateTime();
        engine::testing::advance(0.5);
        EXPECT_EQ(layer->getStateTime(), stateTime) << c.name;  // the loop stands while paused
        // Empties the list of sounds, so that exactly one click can be expected from the action
        // that follows.
        engine::testing::takePlayedSounds();
        if (c.back)
            panel->onKeyBackHandle();
        else
            tapNode(panel->getContinueBtn());
        EXPECT_FALSE(layer->getIsPaused()) << c.name;
        EXPECT_TRUE(panel->isClosing()) << c.name;
        EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_button.wav"}) << c.name;
        // A second continue during the closing animation must be ignored; if it were handled
        // again, another click would turn up in the list.
        panel->onContinue(nullptr);  // while closing: nothing more
        EXPECT_TRUE(engine::testing::takePlayedSounds().empty()) << c.name;
        // Longer than the 0.15 s closing, so the panel is out of the scene, while the state time
        // has already moved past its paused value.
        engine::testing::advance(0.2);
        EXPECT_EQ(pausePanel(), nullptr) << c.name;
        EXPECT_GT(layer->getStateTime(), stateTime) << c.name;
        EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING) << c.name;
    }
}

TEST_F(PauseTest, RestartStartsAFreshGameAndCloses) {
    startPlaying();
    PausePanel* panel = pause();
    ASSERT_NE(panel, nullptr);
    engine::RefPtr<PausePanel> keep(panel);
    engine::testing::takePlayedSounds();
    tapNode(panel->getRestartBtn());
    const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
    EXPECT_EQ(count(sounds, "sounds/effect_button.wav"), 1);
    EXPECT_EQ(count(sounds, "sounds/replay_game.mp3"), 1);
    // These checks come before the clock moves on, so the reset of score and board has to happen
    // inside the button's handler, not when the panel has finished closing.
    EXPECT_FALSE(layer->getIsPaused());
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    EXPECT_TRUE(board()->getBlocks().empty());
    EXPECT_TRUE(panel->isClosing());
    engine::testing::advance(0.2);
    EXPECT_EQ(pausePanel(), nullptr);
    ASSERT_GT(waitForPiece(), 0);
}

TEST_F(PauseTest, HomeKeepsTheGameForTheNextScreen) {
    startPlaying();
    PausePanel* panel = pause();
    ASSERT_NE(panel, nullptr);
    // Taken before the tap, because Home replaces the scene that owns this board.
    const std::string saved = board()->getBlockData();
    const int score = LevelData::getInstance()->getScore();
    const int level = LevelData::getInstance()->getMaxNumLevel();
    ASSERT_FALSE(saved.empty());
    tapNode(panel->getHomeBtn());
    EXPECT_NE(dynamic_cast<MenuScene*>(engine::testing::currentScene()), nullptr);
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), saved);

    // Lets go of the old scene and clears the raw layer pointer before a new screen is built. Only
    // the scene is made anew: the level data stays as Home left it, which is what the next visit
    // relies on.
    scene.reset();
    layer = nullptr;
    engine::testing::advance(kFrame);
    buildScene();
    engine::testing::advance(kFrame);
    // The new screen finds the unfinished game in the record (putting its tiles back is the screen's part).
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), saved);
    EXPECT_EQ(LevelData::getInstance()->getScore(), score);
    EXPECT_EQ(LevelData::getInstance()->getMaxNumLevel(), level);
    EXPECT_FALSE(layer->getIsPaused());
}

// Paused while a piece still falls, the board is stored once it lands; Home before then stores the
// board it is landing into, so the game is not lost.
TEST_F(PauseTest, HomeBeforeTheBoardSettlesStillKeepsTheGame) {
    startPlaying();
    swipeDown();
    // A single frame after the drop leaves blocks still moving, which is the state this test
    // needs; a longer wait would let the board settle and the pause store it at once.
    engine::testing::advance(kFrame);
    ASSERT_FALSE(board()->isAllBlockNormal());
    PausePanel* panel = pause();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(board()->isSavePending());
    // The pause has only marked the save as pending. The board can already describe where the
    // blocks will land, and Home has to store that same string without waiting.
    const std::string landing = board()->getBlockData();
    tapNode(panel->getHomeBtn());
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), landing);
    EXPECT_TRUE(LevelData::getInstance()->isExistUnfinishedGame());
}

TEST_F(PauseTest, ButtonsWithoutAScreenOnlyClose) {
    startPlaying();
    layer->pauseGame();
    // This panel is never given a game layer, so continue has nothing to resume: it closes itself
    // and the game stays paused.
    engine::RefPtr<PausePanel> panel = PausePanel::create();
    ASSERT_TRUE(panel);
    panel->showPanel();
    engine::testing::advance(0.2);
    panel->onContinue(nullptr);
    engine::testing::advance(0.2);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_TRUE(layer->getIsPaused());
}

TEST_F(PauseTest, HelpOpensAboveThePanel) {
    startPlaying();
    PausePanel* panel = pause();
    ASSERT_NE(panel, nullptr);
    tapNode(panel->getHelpBtn());
    std::vector<HelpPanel*> help = sceneChildren<HelpPanel>();
    ASSERT_EQ(help.size(), 1u);
    const auto& children = engine::testing::currentScene()->getChildren();
    // A later place among the children means drawn on top. The check also fails if the pause panel
    // has left the scene, as its search would then give the end of the list.
    EXPECT_GT(std::find(children.begin(), children.end(), help[0]), std::find(children.begin(), children.end(), panel));
    EXPECT_TRUE(layer->getIsPaused());
}

TEST_F(PauseTest, SoundSwitchClicksBeforeSilencing) {
    startPlaying();
    PausePanel* panel = pause();
    ASSERT_NE(panel, nullptr);
    engine::testing::takePlayedSounds();
    // The click is played before the sound goes off, so switching off is heard. Switching on again
    // is silent, because the click is asked for while the sound is still off.
    tapNode(panel->getSoundBtn());
    EXPECT_EQ(panel->getSoundBtn()->getSelectedIndex(), 1u);
    EXPECT_FALSE(KtSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_button.wav"});
    tapNode(panel->getSoundBtn());
    EXPECT_TRUE(KtSoundEngine::getInstance()->isSoundEnable());
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());

    KtSoundEngine::getInstance()->setSoundEnable(false);
    // A panel created while muted must start on index 1, so it reads the sound engine and does not
    // assume sound is on. The setting is shared, hence it is switched back on at the end.
    engine::RefPtr<PausePanel> second = PausePanel::create();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getSoundBtn()->getSelectedIndex(), 1u);
    KtSoundEngine::getInstance()->setSoundEnable(true);
}

// Pictures for a look by eye; the checks make sure they were drawn with the panels up.
TEST_F(PauseTest, PicturesOfThePauseAndGameOverPanels) {
    startPlaying(true);
    ASSERT_NE(pause(), nullptr);
    ASSERT_TRUE(engine::testing::screenshot(shotPath("pause_panel.png")));
    // Takes the panel away at once, without its closing animation, so it does not show in the next
    // picture.
    pausePanel()->removeFromParent();

    // These stored values lie below the level 11 of the first panel and above the level 7 and
    // score 350 of the second, so one picture shows a record and the other does not.
    GameData::getInstance()->recordLevelData(10, 500, true);
    LevelData::getInstance()->setMaxBlockLevel(11);
    engine::RefPtr<GameOverPanel> over = GameOverPanel::create();
    ASSERT_TRUE(over);
    over->setGameLayer(layer);
    over->showPanel();
    engine::testing::advance(0.6);
    ASSERT_TRUE(engine::testing::screenshot(shotPath("game_over_panel_record.png")));
    over->removeFromParent();
    engine::testing::advance(5.0);  // the fireworks burn out before the next picture

    // Clears the score, so the 350 added below is the whole score and stays under the stored 500.
    LevelData::getInstance()->resetLevelData();
    LevelData::getInstance()->setMaxBlockLevel(7);
    LevelData::getInstance()->addScore(350);
    over = GameOverPanel::create();
    ASSERT_TRUE(over);
    over->showPanel();
    engine::testing::advance(0.3);
    ASSERT_TRUE(engine::testing::screenshot(shotPath("game_over_panel.png")));
    EXPECT_FALSE(over->getIsNewRecord());
    // Fireworks belong to a record only. The long wait above matters here too: particles left from
    // the first panel would fail this check.
    EXPECT_TRUE(sceneChildren<engine::ParticleSystem>().empty());
}

}  // namespace
