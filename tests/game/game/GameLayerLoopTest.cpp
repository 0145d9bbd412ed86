// The game screen's state machine and loop: start, hand-out of pieces after an idle moment, the
// board's checks in their order, the end of a game, the second chance's grace, pause and restart.
#include <algorithm>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/scene/Scene.h"
#include "game/game/GameLayerTestSupport.h"
#include "host/KtAdManager.h"
#include "kit/KtTools.h"
#include "ui/BasePanel.h"
#include "ui/KtKeyBackListener.h"

using gametest::GameScreenTest;
using gametest::kFrame;

namespace {

// The board as "level-x-y" items, bottom row first, left to right.
std::string boardText(const GridPanel* board) {
    std::vector<const ColorBlock*> tiles(board->getBlocks().begin(), board->getBlocks().end());
    std::sort(tiles.begin(), tiles.end(), [](const ColorBlock* a, const ColorBlock* b) {
        return a->getGridY() != b->getGridY() ? a->getGridY() < b->getGridY() : a->getGridX() < b->getGridX();
    });
    std::string text;
    for (const ColorBlock* t : tiles) {
        if (!text.empty()) text += "#";
        text += std::to_string(t->getBlockLevel()) + "-" + std::to_string(t->getGridX()) + "-" +
                std::to_string(t->getGridY());
    }
    return text;
}

int panelCount() {
    int n = 0;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        n += child->getTag() == PANEL_TAG ? 1 : 0;
    return n;
}

// A vertical piece of two tiles straight into a column, as a drop does.
void dropColumn(GridPanel* board, int column, int lower, int upper) {
    engine::RefPtr<BlockGroup> g = BlockGroup::create(board->getGridWidth(), 1, 2);
    g->addABlock(lower, 0, 0);
    g->addABlock(upper, 0, 1);
    board->fallABlockGroup(g.get(), column);
}

TEST_F(GameScreenTest, FirstLoopStepStartsTheGame) {
    startGame();
    EXPECT_EQ(layer->getGameState(), GAME_STATE_INIT);
    engine::testing::takePlayedSounds();
    engine::testing::advance(kFrame);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
    EXPECT_EQ(count(sounds, "sounds/start_game.wav"), 1);
}

TEST_F(GameScreenTest, NextPieceComesAfterMoreThanAFifthOfASecondOfIdleBoard) {
    startGame();
    engine::testing::advance(kFrame);
    swipeDown();
    ASSERT_TRUE(piece()->isEmpty());
    float lastIdle = 0;
    bool sawBusy = false;
    int frames = 0;
    while (piece()->isEmpty() && frames < 300) {
        lastIdle = layer->getIdleTime();
        engine::testing::advance(kFrame);
        ++frames;
        if (!board()->isAllBlockNormal()) {
            sawBusy = true;
            EXPECT_EQ(layer->getIdleTime(), 0.0f) << "a busy board restarts the idle time";
        }
    }
    ASSERT_FALSE(piece()->isEmpty());
    EXPECT_TRUE(sawBusy);
    EXPECT_LE(lastIdle, GameLayer::IDLE_SECONDS);
    EXPECT_GT(layer->getIdleTime(), GameLayer::IDLE_SECONDS);
    // The preview handed its tiles on and holds a new piece.
    EXPECT_FALSE(layer->getNextGroup()->isEmpty());
    EXPECT_EQ(layer->getCurGroupPosX(), 2);
}

TEST_F(GameScreenTest, IdleStepsWaitForTheLoopAsCalled) {
    startGame();
    engine::testing::advance(kFrame);
    piece()->cleanAllBlocks();
    // Called directly, without frames: a settled empty board waits strictly more than 0.2 s.
    layer->gameLoop(0.1f);
    layer->gameLoop(0.1f);
    EXPECT_TRUE(piece()->isEmpty());
    layer->gameLoop(0.01f);
    EXPECT_FALSE(piece()->isEmpty());
}

// The loop's two timed states end strictly after their length, told through the loop itself:
// exactly 2 s (3 s) in the state keeps it, a moment more ends it.
TEST_F(GameScreenTest, TheTimedStatesEndOnlyPastTheirLength) {
    struct Case {
        const char* name;
        void (*enter)(GameLayer*);
        float half;  // half the state's length
        int during, after;
    };
    const Case cases[] = {
        {"the full grid's pause", [](GameLayer* l) { l->changeGameState(GAME_STATE_WAIT_OVER); }, 1.0f,
         GAME_STATE_WAIT_OVER, GAME_STATE_OVER},
        {"the second chance's grace", [](GameLayer* l) { l->reviveGame(); }, 1.5f, GAME_STATE_REVIVED,
         GAME_STATE_PLAYING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        engine::testing::advance(kFrame);
        c.enter(layer);
        ASSERT_EQ(layer->getGameState(), c.during);
        layer->gameLoop(c.half);
        layer->gameLoop(c.half);
        EXPECT_EQ(layer->getGameState(), c.during);
        layer->gameLoop(0.001f);
        EXPECT_EQ(layer->getGameState(), c.after);
        TearDown();  // a fresh game for the next row
    }
}

TEST_F(GameScreenTest, MergeRemovesTilesThenGravityThenTheNextMergeCheck) {
    startGame();
    engine::testing::advance(kFrame);
    // Row 0: 1 1 . ; row 1: 2 3 . Then a 1 beside the pair merges the three 1s into the last to land;
    // the two emptied cells let the 2 and the 3 fall.
    setPiece(1, 1);
    layer->rejustCurGropPos();
    for (int i = 0; i < 2; ++i) swipe(bandCentre(), bandCentre() + engine::Vec2(-120, 0));
    swipeDown();
    ASSERT_GT(waitForPiece(), 0);
    setPiece(2, 3);
    for (int i = 0; i < 2; ++i) swipe(bandCentre(), bandCentre() + engine::Vec2(-120, 0));
    swipeDown();
    ASSERT_GT(waitForPiece(), 0);
    EXPECT_EQ(boardText(board()), "1-0-0#1-1-0#2-0-1#3-1-1");
    setPiece(1, 4);
    swipeDown();  // columns 2-3
    ASSERT_GT(waitForPiece(), 0);
    EXPECT_EQ(boardText(board()), "2-0-0#3-1-0#2-2-0#4-3-0");
    EXPECT_EQ(LevelData::getInstance()->getScore(), 15);
}

TEST_F(GameScreenTest, FullGridWaitsTwoSecondsThenEndsTheGame) {
    startGame();
    engine::testing::advance(kFrame);
    const int rows = board()->getGridCountY();
    for (int i = 0; i * 2 < rows + 1; ++i) dropColumn(board(), 0, 1, 2);
    engine::testing::takePlayedSounds();
    int frames = 0;
    while (layer->getGameState() == GAME_STATE_PLAYING && frames++ < 300) engine::testing::advance(kFrame);
    ASSERT_EQ(layer->getGameState(), GAME_STATE_WAIT_OVER);
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), "sounds/effect_failure.mp3"), 1);
    LevelData::getInstance()->setBlocksData("1-0-0");  // as if saved at a pause
    engine::testing::advance(1.9);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_WAIT_OVER);
    engine::testing::advance(0.2);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_OVER);
    // No rewarded ad ready: straight to the end; the saved board is cleared and the game counted.
    EXPECT_FALSE(LevelData::getInstance()->isExistUnfinishedGame());
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 1);
    // Only the game-over panel.
    EXPECT_EQ(panelCount(), 1);
    // Over: touches are refused and the loop stands.
    engine::testing::touchDown(bandCentre().x, bandCentre().y);
    engine::testing::touchUp(bandCentre().x, bandCentre().y);
    engine::testing::advance(1.0);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_OVER);
}

TEST_F(GameScreenTest, EndOfGameOffersTheSecondChanceWhenAnAdIsReady) {
    startGame();
    engine::testing::advance(kFrame);
    KtAdManager::getInstance()->setRewardAdReady(true);
    const int rows = board()->getGridCountY();
    for (int i = 0; i * 2 < rows + 1; ++i) dropColumn(board(), 0, 1, 2);
    int frames = 0;
    while (layer->getGameState() != GAME_STATE_OVER && frames++ < 300) engine::testing::advance(kFrame);
    ASSERT_EQ(layer->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(panelCount(), 1);  // the offer
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 0);

    // The ad pays: the game is revived and gets its grace time.
    KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_REVIVE);
    engine::testing::takePlayedSounds();
    KtAdManager::getInstance()->rewardHandle(true);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_REVIVED);
    EXPECT_TRUE(LevelData::getInstance()->getIsRevived());
    EXPECT_EQ(KtAdManager::getInstance()->getRewardResult(), 0);  // consumed
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), "sounds/revive_game.mp3"), 1);
}

TEST_F(GameScreenTest, GraceAfterASecondChanceLastsMoreThanThreeSeconds) {
    startGame();
    engine::testing::advance(kFrame);
    layer->reviveGame();
    EXPECT_EQ(layer->getGameState(), GAME_STATE_REVIVED);
    engine::testing::advance(2.95);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_REVIVED);
    engine::testing::advance(0.1);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(GameScreenTest, PauseStopsTheLoopAndRefusesTouches) {
    startGame();
    engine::testing::advance(kFrame);
    piece()->cleanAllBlocks();
    layer->pauseGame();
    const float before = layer->getStateTime();
    engine::testing::advance(1.0);
    EXPECT_EQ(layer->getStateTime(), before);
    EXPECT_TRUE(piece()->isEmpty());
    layer->continueGame();
    engine::testing::advance(0.3);
    EXPECT_FALSE(piece()->isEmpty());

    const int posX = layer->getCurGroupPosX();
    layer->pauseGame();
    swipe(bandCentre(), bandCentre() + engine::Vec2(150, 0));
    EXPECT_EQ(layer->getCurGroupPosX(), posX);
}

TEST_F(GameScreenTest, PauseButtonPausesOnlyDuringPlayAndRaisesTheRecords) {
    startGame();
    layer->onPause(nullptr);  // not playing yet
    EXPECT_FALSE(layer->getIsPaused());
    engine::testing::advance(kFrame);
    LevelData::getInstance()->addScore(900);
    engine::testing::takePlayedSounds();
    layer->onPause(nullptr);
    EXPECT_TRUE(layer->getIsPaused());
    EXPECT_EQ(GameData::getInstance()->getScoreRecord(), 900);
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 0);
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), "sounds/effect_button.wav"), 1);
}

// The system may end the app in the background, so a game under way is stored there as a pause
// stores it; one still moving is stored as the board it settles into; an ended one never.
TEST_F(GameScreenTest, GoingToTheBackgroundStoresAGameInPlay) {
    startGame();
    engine::testing::advance(kFrame);
    swipeDown();
    ASSERT_GT(waitForPiece(), 0);
    LevelData::getInstance()->addScore(60);
    LevelData::getInstance()->setBlocksData("");  // as stored when the game began
    engine::testing::enterBackground();
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), board()->getBlockData());
    EXPECT_TRUE(LevelData::getInstance()->isExistUnfinishedGame());
    EXPECT_EQ(GameData::getInstance()->getScoreRecord(), LevelData::getInstance()->getScore());
    EXPECT_EQ(GameData::getInstance()->getTodayGameCount(), 0);
    EXPECT_FALSE(layer->getIsPaused());
    engine::testing::enterForeground();

    layer->pauseGame();  // as a first-use guide pauses it, without storing anything
    LevelData::getInstance()->setBlocksData("");
    engine::testing::enterBackground();
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), board()->getBlockData());
    engine::testing::enterForeground();
    layer->continueGame();

    layer->changeGameState(GAME_STATE_REVIVED);  // the grace after a second chance is play too
    LevelData::getInstance()->setBlocksData("");
    engine::testing::enterBackground();
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), board()->getBlockData());
    engine::testing::enterForeground();
    layer->changeGameState(GAME_STATE_PLAYING);

    swipeDown();  // tiles falling when the app leaves: stored where they will land
    engine::testing::advance(kFrame);
    ASSERT_FALSE(board()->isAllBlockNormal());
    const std::string before = LevelData::getInstance()->getBlocksData();
    engine::testing::enterBackground();
    const std::string stored = LevelData::getInstance()->getBlocksData();
    EXPECT_EQ(KtTools::ktSplit(stored, "#").size(), KtTools::ktSplit(before, "#").size() + 2) << stored;
    EXPECT_EQ(stored, board()->getBlockData());
    engine::testing::enterForeground();
    engine::testing::advance(2.0);  // they land (and merge): the settled board replaces it
    ASSERT_TRUE(board()->isAllBlockNormal());
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), board()->getBlockData());
}

TEST_F(GameScreenTest, GoingToTheBackgroundAfterTheEndStoresNothing) {
    startGame();
    engine::testing::advance(kFrame);
    for (int i = 0; i * 2 < board()->getGridCountY() + 1; ++i) dropColumn(board(), 0, 1, 2);
    for (int frames = 0; layer->getGameState() != GAME_STATE_OVER && frames < 300; ++frames)
        engine::testing::advance(kFrame);
    ASSERT_EQ(layer->getGameState(), GAME_STATE_OVER);
    ASSERT_FALSE(LevelData::getInstance()->isExistUnfinishedGame());
    engine::testing::enterBackground();
    EXPECT_FALSE(LevelData::getInstance()->isExistUnfinishedGame());
    engine::testing::enterForeground();
}

TEST_F(GameScreenTest, RestartStartsAFreshGameOnTheSameScreen) {
    startGame();
    engine::testing::advance(kFrame);
    swipeDown();
    ASSERT_GT(waitForPiece(), 0);
    LevelData::getInstance()->addScore(40);
    layer->pauseGame();
    engine::testing::takePlayedSounds();
    layer->restartGame();
    EXPECT_FALSE(layer->getIsPaused());
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_TRUE(board()->getBlocks().empty());
    EXPECT_TRUE(piece()->isEmpty());
    EXPECT_TRUE(layer->getNextGroup()->isEmpty());
    EXPECT_EQ(layer->getScoreNode()->getNumLabel()->getString(), "00000");
    EXPECT_EQ(layer->getMaxLevelBlock()->getBlockLevel(), 2);
    const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
    EXPECT_EQ(count(sounds, "sounds/replay_game.mp3"), 1);
    EXPECT_EQ(count(sounds, "sounds/start_game.wav"), 0);
    engine::testing::advance(0.3);
    EXPECT_FALSE(piece()->isEmpty());
    EXPECT_FALSE(layer->getNextGroup()->isEmpty());
}

TEST_F(GameScreenTest, StateChangeResetsTimersOnlyOnARealChange) {
    startGame();
    engine::testing::advance(0.5);
    const float t = layer->getStateTime();
    ASSERT_GT(t, 0.0f);
    layer->changeGameState(GAME_STATE_PLAYING);
    EXPECT_EQ(layer->getStateTime(), t);
    layer->changeGameState(GAME_STATE_USE_PROP);
    EXPECT_EQ(layer->getStateTime(), 0.0f);
    EXPECT_EQ(layer->getIdleTime(), 0.0f);
}

TEST_F(GameScreenTest, LeavingTheSceneStopsListeningAndLooping) {
    startGame();
    engine::testing::advance(kFrame);
    const size_t ads = KtAdManager::getInstance()->listenerCount();
    const size_t profile = GameData::getInstance()->listenerCount();
    engine::RefPtr<GameLayer> keep(layer);
    layer->removeFromParent();
    EXPECT_EQ(KtAdManager::getInstance()->listenerCount(), ads - 1);
    EXPECT_EQ(GameData::getInstance()->listenerCount(), profile - 1);
    const float t = keep->getStateTime();
    engine::testing::advance(0.5);
    EXPECT_EQ(keep->getStateTime(), t);
}

// A seeded game played by touches on the virtual clock ends in the same board and score every run.
TEST_F(GameScreenTest, SeededGameReplaysExactly) {
    startGame(1080, 2340, false, 12345);
    engine::testing::advance(kFrame);
    for (int i = 0; i < 24; ++i) {
        if (i % 4 == 1) swipe(bandCentre(), bandCentre() + engine::Vec2(0, 100));  // turn by swipe up
        if (i % 4 == 3) {
            engine::testing::touchDown(bandCentre().x, bandCentre().y);
            engine::testing::touchUp(bandCentre().x + 5, bandCentre().y);  // a tap
        }
        const int shift = (i * 5) % 7 - 3;
        for (int m = 0; m < std::abs(shift); ++m)
            swipe(bandCentre(), bandCentre() + engine::Vec2(shift < 0 ? -90.0f : 90.0f, 10));
        swipeDown();
        if (waitForPiece() < 0) break;
    }
    EXPECT_EQ(
        boardText(board()),
        "1-0-0#1-1-0#4-2-0#2-4-0#3-5-0#1-6-0#2-0-1#3-1-1#2-2-1#1-5-1#2-6-1#1-0-2#3-1-2#1-5-2#2-0-3#2-0-4#1-0-5#1-0-6");
    EXPECT_EQ(LevelData::getInstance()->getScore(), 210);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
}

}  // namespace

namespace {

TEST_F(GameScreenTest, FirstGameOpensTheHelpAndWaitsForIt) {
    startGame(1080, 2340, false, 1, true);
    engine::testing::advance(kFrame);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_TRUE(layer->getIsPaused());
    ASSERT_EQ(panelCount(), 1);
    piece()->cleanAllBlocks();
    engine::testing::advance(1.0);
    EXPECT_TRUE(piece()->isEmpty());  // no piece while the help is open

    BasePanel* help = nullptr;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        if (auto* p = dynamic_cast<BasePanel*>(child)) help = p;
    ASSERT_NE(help, nullptr);
    help->removePanel();
    engine::testing::advance(0.2);
    EXPECT_FALSE(layer->getIsPaused());
    EXPECT_FALSE(GameData::getInstance()->getIsNeedGuide());
    engine::testing::advance(0.3);
    EXPECT_FALSE(piece()->isEmpty());

    // A restart shows no guide; neither does the next game.
    layer->restartGame();
    engine::testing::advance(0.5);
    EXPECT_FALSE(layer->getIsPaused());
    EXPECT_EQ(panelCount(), 0);
}

TEST_F(GameScreenTest, ThemeButtonOpensTheThemePanelOnlyDuringPlay) {
    startGame();
    layer->onColorTheme(nullptr);
    EXPECT_EQ(panelCount(), 0);
    engine::testing::advance(kFrame);
    layer->onColorTheme(nullptr);
    EXPECT_EQ(panelCount(), 1);
    EXPECT_FALSE(layer->getIsPaused());
}

}  // namespace
