// The end of a game: the second-chance offer (once a game, only with an ad ready) and its reward
// tag, the game-over panel's results beside the records, new-record fireworks, the result stored
// with an empty board, restart, home, help, the sound switch and the theme colour.
#include <algorithm>
#include <string>
#include <vector>

#include "app/MenuScene.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/scene/ParticleSystem.h"
#include "game/GameOverPanel.h"
#include "game/game/GameLayerTestSupport.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "menu/HelpPanel.h"
#include "ui/ConfirmPanel.h"
#include "widgets/GameLogic.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/MessageToast.h"

using gametest::GameScreenTest;
using gametest::kFrame;
using gametest::sceneChildren;
using gametest::tapNode;

namespace {

// Plays games to their end on a real game screen and checks what the player is shown and what is
// stored. A test starts a game, may set records and a result, and then takes one of three ways:
// the loop runs until the game is over, the screen's end of game is called directly, or a panel is
// opened on its own with nothing stored. Records, score, ad state, sound and theme live in
// singletons that screen, panel and tests share. Records must be set before the panel is built,
// because it compares on building. Logs of sounds and host calls are emptied just before the step
// they should cover.
std::string text(const char* key) { return KtTextManager::getInstance()->getStringByName(key); }

GameOverPanel* gameOverPanel() { return gametest::firstSceneChild<GameOverPanel>(); }

// Records as a finished earlier game leaves them.
void setRecords(int level, int score) { GameData::getInstance()->recordLevelData(level, score, true); }

// The score is added to what is there, so this gives exactly the wanted result only on a new game
// with score 0.
void setGame(int level, int score) {
    LevelData::getInstance()->setMaxBlockLevel(level);
    LevelData::getInstance()->addScore(score);
}

class GameOverTest : public GameScreenTest {
protected:
    // The extra frame lets the loop take its first step; startGame alone leaves the screen in
    // GAME_STATE_INIT.
    void startPlaying() {
        startGame();
        engine::testing::advance(kFrame);
    }
    // One case of a table on a fresh engine; the fixture ends the last one.
    void startCase() {
        // The first case has nothing to tear down. With four cases this runs three times, and the
        // framework's own TearDown after the test ends the fourth.
        if (caseStarted) TearDown();
        caseStarted = true;
        startPlaying();
    }

    // The end of the game as the screen runs it: the panel is built before the result is stored.
    GameOverPanel* endGame() {
        // Ends the game without filling the grid or waiting for the loop, so the level and score
        // from setGame stay as they are. The pointer is not owning: a test that looks at the panel
        // after it closes must hold a RefPtr of its own.
        layer->showGameOverPanel();
        engine::testing::advance(0.2);  // past the opening animation
        return gameOverPanel();
    }

    // A panel only, on the current records; the screen's end of game is not run.
    GameOverPanel* openPanel() {
        // The local reference ends with this function. The returned pointer stays valid because
        // showPanel has put the panel in the scene, which then holds it.
        engine::RefPtr<GameOverPanel> made = GameOverPanel::create();
        if (!made) return nullptr;
        made->setGameLayer(layer);
        made->showPanel();
        engine::testing::advance(0.2);
        return made.get();
    }

    // A game ended with the second-chance offer up, the video asked for and never answered: the
    // offer is back once the wait runs out. Returns that offer (null, with a failure, if not).
    ConfirmPanel* offerBackAfterAnUnansweredVideo() {
        startCase();
        KtAdManager::getInstance()->setRewardAdReady(true);
        playUntilOver();
        std::vector<ConfirmPanel*> offers = sceneChildren<ConfirmPanel>();
        EXPECT_EQ(offers.size(), 1u);
        if (offers.size() != 1) return nullptr;
        engine::testing::advance(0.2);
        offers[0]->onConfirm(nullptr);
        engine::testing::advance(KtAdManager::kRewardWaitSeconds + 0.1);
        offers = sceneChildren<ConfirmPanel>();
        EXPECT_EQ(offers.size(), 1u);
        if (offers.size() != 1) return nullptr;
        engine::testing::advance(0.2);
        return offers[0];
    }

    // Starts false for each test, because the framework builds a new fixture object for each one.
    bool caseStarted = false;
};

// ------------------------------------------------------------------ the second chance

TEST(GameOverRule, NewRecordOnlyWhenStrictlyBetter) {
    struct Case {
        int level, score, levelRecord, scoreRecord;
        bool expected;
    };
    const Case cases[] = {
        {9, 350, 10, 500, false},  {9, 600, 10, 500, true}, {11, 100, 10, 500, true},
        {10, 500, 10, 500, false}, {2, 0, 0, 0, true},      {2, 0, 2, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameOverPanel::isNewRecord(c.level, c.score, c.levelRecord, c.scoreRecord), c.expected)
            << c.level << " " << c.score << " vs " << c.levelRecord << " " << c.scoreRecord;
}

TEST_F(GameOverTest, SecondChanceOnlyWhenNotRevivedAndAnAdIsReady) {
    struct Case {
        bool adReady;
        bool revived;
        bool offered;
    };
    // All four combinations of the two conditions; only a ready ad together with an unused second
    // chance gives an offer.
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases) {
        startCase();
        KtAdManager::getInstance()->setRewardAdReady(c.adReady);
        // Marks the second chance as used directly in the data, which spares the case a first
        // ending and an ad.
        if (c.revived) LevelData::getInstance()->revive();
        playUntilOver();
        // Stops here if the game is still running, since "no offer" would then say nothing about
        // the rule.
        ASSERT_EQ(layer->getGameState(), GAME_STATE_OVER);
        EXPECT_EQ(sceneChildren<ConfirmPanel>().size(), c.offered ? 1u : 0u) << c.adReady << c.revived;
        // Offered: nothing is stored yet; otherwise the game is counted as finished.
        EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), c.offered ? 0 : 1) << c.adReady << c.revived;
    }
}

TEST_F(GameOverTest, OfferAsksForTheAdWithTheSecondChanceTag) {
    startPlaying();
    KtAdManager::getInstance()->setRewardAdReady(true);
    playUntilOver();
    std::vector<ConfirmPanel*> offers = sceneChildren<ConfirmPanel>();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]->getMessageLabel()->getString(), text("str_relive_msg"));
    // Lets the dialog finish opening before its button is tapped.
    engine::testing::advance(0.2);
    // Throws away the calls made up to now, so the count below covers the tap alone.
    DesktopHost::takeCalls();
    tapNode(offers[0]->getConfirmBtn());
    // The tag tells whose ad is running; the reward result is later matched against it, as the
    // next test shows.
    EXPECT_EQ(KtAdManager::getInstance()->getRewardTag(), KT_REWARD_TAG_REVIVE);
    const std::vector<std::string> calls = DesktopHost::takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showRewardAd"), 1);
}

TEST_F(GameOverTest, RewardResultsForTheSecondChance) {
    struct Case {
        const char* name;
        int tag;
        bool success;
        bool revived;  // the game gets its second chance
        size_t offers;  // second-chance offers open afterwards
        size_t toasts;
        bool consumed;  // the result is cleared
    };
    const Case cases[] = {
        {"paid", KT_REWARD_TAG_REVIVE, true, true, 0, 0, true},
        {"failed: the offer comes back", KT_REWARD_TAG_REVIVE, false, false, 1, 1, true},
        {"another feature's ad", KT_REWARD_TAG_WHEEL, true, false, 0, 0, false},
        {"never answered: the offer comes back", KT_REWARD_TAG_REVIVE, false, false, 1, 1, true},
    };
    for (const Case& c : cases) {
        startCase();
        KtAdManager::getInstance()->setRewardAdReady(true);
        playUntilOver();
        // The offer was taken: the dialog closed and the ad runs.
        for (ConfirmPanel* offer : sceneChildren<ConfirmPanel>()) offer->removeFromParent();
        const int adsBefore = GameData::getInstance()->getTodayRewardAdCount();
        KtAdManager::getInstance()->setRewardTag(c.tag);
        const bool answered = std::string(c.name).find("never") == std::string::npos;
        if (answered) {
            KtAdManager::getInstance()->rewardHandle(c.success);
        } else {
            engine::testing::advance(KtAdManager::kRewardWaitSeconds + 0.1);
        }
        EXPECT_EQ(layer->getGameState(), c.revived ? GAME_STATE_REVIVED : GAME_STATE_OVER) << c.name;
        EXPECT_EQ(LevelData::getInstance()->getIsRevived(), c.revived) << c.name;
        EXPECT_EQ(GameData::getInstance()->getTodayRewardAdCount(), adsBefore + (c.revived ? 1 : 0)) << c.name;
        EXPECT_EQ(sceneChildren<ConfirmPanel>().size(), c.offers) << c.name;
        EXPECT_EQ(sceneChildren<MessageToast>().size(), c.toasts) << c.name;
        EXPECT_EQ(KtAdManager::getInstance()->getRewardResult() == 0, c.consumed) << c.name;
        if (!answered) {
            // The video was watched after all: its answer, after the offer is back, takes the
            // offer away and revives the game standing at it.
            KtAdManager::getInstance()->rewardHandle(true);
            EXPECT_EQ(layer->getGameState(), GAME_STATE_REVIVED);
            EXPECT_TRUE(LevelData::getInstance()->getIsRevived());
            engine::testing::advance(0.5);
            EXPECT_TRUE(sceneChildren<ConfirmPanel>().empty());
        }
    }
}

// A second chance paid late revives the game that asked for it only while it still stands at its
// end (its offer or its game-over panel): after a restart, or on the next game screen, it is dropped.
TEST_F(GameOverTest, ALateSecondChanceRevivesOnlyTheGameAtItsEnd) {
    const struct {
        const char* name;
        bool gameOverPanel;  // the offer refused: the game-over panel is open
        bool restarted;  // a new game started from the game-over panel
        bool revived;
    } cases[] = {
        {"at the offer", false, false, true},
        {"at the game-over panel", true, false, true},
        {"after a restart", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfirmPanel* offer = offerBackAfterAnUnansweredVideo();
        ASSERT_NE(offer, nullptr);
        if (c.gameOverPanel) {
            offer->onCancel(nullptr);
            engine::testing::advance(0.3);
            ASSERT_NE(gameOverPanel(), nullptr);
        }
        if (c.restarted) {
            gameOverPanel()->onRestart(nullptr);
            engine::testing::advance(0.3);
            ASSERT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
        }
        KtAdManager::getInstance()->rewardHandle(true);
        engine::testing::advance(0.5);
        EXPECT_EQ(LevelData::getInstance()->getIsRevived(), c.revived);
        EXPECT_EQ(layer->getGameState(), c.revived ? GAME_STATE_REVIVED : GAME_STATE_PLAYING);
        EXPECT_TRUE(sceneChildren<ConfirmPanel>().empty());
        if (c.revived) {
            EXPECT_EQ(gameOverPanel(), nullptr);
        }
        EXPECT_EQ(KtAdManager::getInstance()->getRewardResult(), 0);
    }
}

// A game continued by a late second chance from its game-over panel was counted there; when it
// ends again it is one game, not two. A restarted game is a game of its own.
TEST_F(GameOverTest, AGameContinuedFromItsGameOverPanelIsCountedOnce) {
    ConfirmPanel* offer = offerBackAfterAnUnansweredVideo();
    ASSERT_NE(offer, nullptr);
    offer->onCancel(nullptr);
    engine::testing::advance(0.3);
    ASSERT_NE(gameOverPanel(), nullptr);
    ASSERT_EQ(GameData::getInstance()->getTodayGameCount(), 1);
    KtAdManager::getInstance()->rewardHandle(true);  // the video was watched after all
    engine::testing::advance(4.0);
    ASSERT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    board()->resetPanel();
    playUntilOver();
    engine::testing::advance(0.3);
    ASSERT_NE(gameOverPanel(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 1);
    gameOverPanel()->onRestart(nullptr);
    engine::testing::advance(0.3);
    KtAdManager::getInstance()->setRewardAdReady(false);  // no offer: straight to its game-over panel
    board()->resetPanel();
    playUntilOver();
    engine::testing::advance(0.3);
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 2);
}

TEST_F(GameOverTest, ARevivedGameEndsWithoutASecondOffer) {
    startPlaying();
    // The ad stays ready to the end of the test, so only the used second chance can explain the
    // missing offer.
    KtAdManager::getInstance()->setRewardAdReady(true);
    playUntilOver();
    // Takes the first offer away as accepting it would; left in the scene, it would be found by
    // the check for a second one.
    for (ConfirmPanel* offer : sceneChildren<ConfirmPanel>()) offer->removeFromParent();
    KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_REVIVE);
    KtAdManager::getInstance()->rewardHandle(true);
    ASSERT_EQ(layer->getGameState(), GAME_STATE_REVIVED);
    engine::testing::advance(4.0);  // the grace runs out
    // Empties the grid filled for the first ending, so the second playUntilOver has to fill it
    // again.
    board()->resetPanel();
    playUntilOver();
    ASSERT_EQ(layer->getGameState(), GAME_STATE_OVER);
    EXPECT_TRUE(sceneChildren<ConfirmPanel>().empty());
    // The game reached its end twice but counts once, because nothing is stored while the offer is
    // open.
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 1);
}

TEST_F(GameOverTest, DecliningTheOfferEndsTheGame) {
    startPlaying();
    KtAdManager::getInstance()->setRewardAdReady(true);
    playUntilOver();
    std::vector<ConfirmPanel*> offers = sceneChildren<ConfirmPanel>();
    ASSERT_EQ(offers.size(), 1u);
    engine::testing::advance(0.2);
    // Declining runs the end of game that the offer had held back: the game is counted and no
    // unfinished one remains.
    tapNode(offers[0]->getCancelBtn());
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 1);
    EXPECT_FALSE(LevelData::getInstance()->isExistUnfinishedGame());
}

// ------------------------------------------------------------------ the result

TEST_F(GameOverTest, EndOfGameOpensThePanelOverTheScreen) {
    startPlaying();
    setRecords(10, 500);
    // Level 9 is below the record of 10, so the new record can come only from 600 against 500. The
    // low blocks that fill the grid do not raise the level.
    setGame(9, 600);
    playUntilOver();
    engine::testing::advance(0.2);
    GameOverPanel* panel = gameOverPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getGameLayer(), layer);
    EXPECT_TRUE(panel->getIsNewRecord());  // compared before the result was stored
    EXPECT_EQ(GameData::getInstance()->getScoreRecord(), 600);
    EXPECT_EQ(sceneChildren<GameOverPanel>().size(), 1u);
}

TEST_F(GameOverTest, ResultIsStoredAsAFinishedGameWithAnEmptyBoard) {
    startPlaying();
    setRecords(10, 500);
    setGame(11, 700);
    // Gives the storing step something to clear; without saved blocks, the check for no unfinished
    // game would prove little.
    LevelData::getInstance()->setBlocksData("1-0-0");  // as if saved at a pause
    const int games = GameData::getInstance()->getTodayGameCount();
    DesktopHost::takeCalls();
    ASSERT_NE(endGame(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getScoreRecord(), 700);
    EXPECT_EQ(GameData::getInstance()->getNumRecord(), 11);
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), games + 1);
    EXPECT_FALSE(LevelData::getInstance()->isExistUnfinishedGame());
    const std::vector<std::string> calls = DesktopHost::takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInterstitialAd"), 1);
}

TEST_F(GameOverTest, PanelComparesTheGameWithTheRecordsBeforeTheyAreStored) {
    struct Case {
        const char* name;
        int level, score;
        bool newRecord;
        int bestLevel, bestScore;
    };
    // The best values are taken one by one, so they may come from different games: level 11 with
    // score 100 against 10 and 500 shows 11 and 500.
    const Case cases[] = {
        {"below the records", 9, 350, false, 10, 500},
        {"a score record", 9, 600, true, 10, 600},
        {"a tile record", 11, 100, true, 11, 500},
        {"equal to the records", 10, 500, false, 10, 500},
    };
    for (const Case& c : cases) {
        startCase();
        setRecords(10, 500);
        setGame(c.level, c.score);
        // Drops the sounds of starting the game, so that those read later belong to the panel.
        engine::testing::takePlayedSounds();
        GameOverPanel* panel = endGame();
        ASSERT_NE(panel, nullptr) << c.name;
        EXPECT_EQ(panel->getIsNewRecord(), c.newRecord) << c.name;
        EXPECT_EQ(panel->getTitleLabel()->getString(), text(c.newRecord ? "str_new_record" : "str_game_over"))
            << c.name;
        EXPECT_EQ(panel->getGameBlock()->getBlockLevel(), c.level) << c.name;
        EXPECT_EQ(panel->getScoreLabel()->getString(), std::to_string(c.score)) << c.name;
        EXPECT_EQ(panel->getBestBlock()->getBlockLevel(), c.bestLevel) << c.name;
        EXPECT_EQ(panel->getBestScoreLabel()->getString(), std::to_string(c.bestScore)) << c.name;
        // Fireworks: two emitters over everything and their sound.
        const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
        EXPECT_EQ(count(sounds, "sounds/effect_confetti.wav"), c.newRecord ? 1 : 0) << c.name;
        EXPECT_EQ(sceneChildren<engine::ParticleSystem>().size(), c.newRecord ? 2u : 0u) << c.name;
    }
}

TEST_F(GameOverTest, TheWidestScoreFitsHalfItsBox) {
    startPlaying();
    // The largest 32-bit int, ten digits long. It fits only because the score is still 0; adding
    // it to anything more would overflow.
    setGame(3, 2147483647);
    GameOverPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The best label shows the same number although openPanel stores nothing, because the panel
    // takes the higher of record and current score.
    for (engine::Label* label : {panel->getScoreLabel(), panel->getBestScoreLabel()}) {
        const float boxWidth = label->getParent()->getContentSize().width;
        EXPECT_EQ(label->getString(), "2147483647");
        // The content size does not include the scale, so the drawn width is their product. Half a
        // unit is allowed for rounding: a box 200 wide permits up to 100.5.
        EXPECT_LE(label->getContentSize().width * label->getScale(), 0.5f * boxWidth + 0.5f);
        // A label may be shrunk to fit but is not enlarged to fill the space.
        EXPECT_LE(label->getScale(), 1.0f);
    }
}

TEST_F(GameOverTest, PanelLayoutFollowsTheWindowWidth) {
    startPlaying();
    GameOverPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const float W = engine::testing::windowSize().width;
    EXPECT_FLOAT_EQ(panel->getPanelSize().width, 0.85f * W);
    // The height follows the window's width too, not its height: a window 1000 wide gives a panel
    // of 850 by 1400.
    EXPECT_FLOAT_EQ(panel->getPanelSize().height, 1.4f * W);
    EXPECT_EQ(panel->getBgType(), PANEL_BG_CORNER);
    EXPECT_EQ(panel->getCloseBtn(), nullptr);
    EXPECT_EQ(panel->getTag(), PANEL_TAG);
    // Restart to the left of home.
    EXPECT_LT(panel->getRestartBtn()->getPosition().x, panel->getHomeBtn()->getPosition().x);
    // No leaderboard from this host: help and sound only, in that order.
    ASSERT_EQ(panel->getBottomMenu()->getChildren().size(), 2u);
    EXPECT_EQ(panel->getBottomMenu()->getChildren()[0], panel->getHelpBtn());
    EXPECT_EQ(panel->getBottomMenu()->getChildren()[1], panel->getSoundBtn());
}

// ------------------------------------------------------------------ buttons

TEST_F(GameOverTest, RestartStartsANewGameOnTheSameScreenAndCloses) {
    startPlaying();
    setGame(8, 300);
    // Puts the screen in the finished state first, so that GAME_STATE_PLAYING further down must
    // come from the restart.
    layer->changeGameState(GAME_STATE_OVER);
    GameOverPanel* panel = endGame();
    ASSERT_NE(panel, nullptr);
    // Closing takes the panel out of the scene; this reference keeps it alive for the checks that
    // follow.
    engine::RefPtr<GameOverPanel> keep(panel);
    engine::testing::takePlayedSounds();
    tapNode(panel->getRestartBtn());
    const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
    EXPECT_EQ(count(sounds, "sounds/effect_button.wav"), 1);
    EXPECT_EQ(count(sounds, "sounds/replay_game.mp3"), 1);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    EXPECT_TRUE(panel->isClosing());
    tapNode(panel->getRestartBtn());  // while closing: no second restart
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
    engine::testing::advance(0.2);
    EXPECT_EQ(gameOverPanel(), nullptr);
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(GameOverTest, RestartWithoutAScreenOnlyCloses) {
    startPlaying();
    setGame(8, 300);
    engine::RefPtr<GameOverPanel> panel = GameOverPanel::create();
    ASSERT_TRUE(panel);
    panel->showPanel();
    engine::testing::advance(0.2);
    // Calls the handler directly on a panel that was given no game layer. It must close without
    // touching the game, so the score of 300 stays.
    panel->onRestart(nullptr);
    engine::testing::advance(0.2);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 300);
}

TEST_F(GameOverTest, HomeGoesToANewMenuAndTheNextGameStartsFresh) {
    startPlaying();
    setGame(8, 300);
    GameOverPanel* panel = endGame();
    ASSERT_NE(panel, nullptr);
    tapNode(panel->getHomeBtn());
    EXPECT_NE(dynamic_cast<MenuScene*>(engine::testing::currentScene()), nullptr);
    // Lets go of the old screen and clears the pointer into it before buildScene makes the next
    // one on the same running engine.
    scene.reset();
    layer = nullptr;
    engine::testing::advance(kFrame);
    buildScene();
    engine::testing::advance(kFrame);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    EXPECT_TRUE(board()->getBlocks().empty());
}

TEST_F(GameOverTest, HelpOpensAboveThePanel) {
    startPlaying();
    GameOverPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    tapNode(panel->getHelpBtn());
    std::vector<HelpPanel*> help = sceneChildren<HelpPanel>();
    ASSERT_EQ(help.size(), 1u);
    const auto& children = engine::testing::currentScene()->getChildren();
    // Gives a node's place in the scene's list of children. Both panels were found in the scene,
    // so neither search runs to the end.
    const auto at = [&](const engine::Node* n) { return std::find(children.begin(), children.end(), n); };
    EXPECT_GT(at(help[0]), at(panel));  // added later at the same z-order: drawn above
    EXPECT_NE(gameOverPanel(), nullptr);
}

TEST_F(GameOverTest, SoundSwitchClicksBeforeSilencing) {
    startPlaying();
    GameOverPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // Item 0 is the "on" picture and item 1 the "off" one.
    ASSERT_EQ(panel->getSoundBtn()->getSelectedIndex(), 0u);
    engine::testing::takePlayedSounds();
    tapNode(panel->getSoundBtn());
    EXPECT_FALSE(KtSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{"sounds/effect_button.wav"});
    tapNode(panel->getSoundBtn());
    EXPECT_TRUE(KtSoundEngine::getInstance()->isSoundEnable());
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());  // the switch was still off at the click

    // A panel built with the sound off shows the off item.
    KtSoundEngine::getInstance()->setSoundEnable(false);
    GameOverPanel* second = openPanel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getSoundBtn()->getSelectedIndex(), 1u);
    // The sound setting is shared, so it is put back for whatever runs next.
    KtSoundEngine::getInstance()->setSoundEnable(true);
}

TEST_F(GameOverTest, BackLeavesThePanelOpen) {
    startPlaying();
    GameOverPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // Tries both ways in, the panel's own handler and a key event from the engine. The 0.3 s after
    // them is longer than the 0.2 s in which other tests see a panel close.
    panel->onKeyBackHandle();
    engine::testing::keyBack();
    engine::testing::advance(0.3);
    EXPECT_EQ(gameOverPanel(), panel);
    EXPECT_FALSE(panel->isClosing());
}

// ------------------------------------------------------------------ theme

TEST_F(GameOverTest, MainButtonsTakeTheThemeColourWhileInTheScene) {
    startPlaying();
    ColorThemeData* theme = ColorThemeData::getInstance();
    // Other listeners may already be registered, so the test checks the difference and not a fixed
    // number.
    const size_t listenersBefore = theme->listenerCount();
    GameOverPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    engine::RefPtr<GameOverPanel> keep(panel);
    EXPECT_EQ(theme->listenerCount(), listenersBefore + 1);
    // Changed after the panel opened, so the new colour can reach the buttons only through the
    // panel's listener.
    theme->setThemeIndex(4);
    const engine::Color4B main = theme->getMainColor();
    for (engine::MenuItemSprite* button : {panel->getRestartBtn(), panel->getHomeBtn()}) {
        auto* caption = dynamic_cast<engine::Label*>(button->getChildByTag(BUTTON_LABEL_TAG));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getTextColor(), main);
        engine::Node* icon = button->getChildByTag(BUTTON_ICON_TAG);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getColor(), main.rgb());
    }
    panel->removePanel();
    engine::testing::advance(0.2);
    // The panel still exists through keep, so this shows that the listener goes when the panel
    // leaves the scene and not when it is destroyed.
    EXPECT_EQ(theme->listenerCount(), listenersBefore);
    theme->setThemeIndex(0);
}

}  // namespace
