#pragma once
#include "board/BlockGroup.h"
#include "board/ColorBlock.h"
#include "board/GridPanel.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "data/KtDataChangeListener.h"
#include "data/LevelData.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Menu.h"
#include "game/GameBoardGeometry.h"
#include "game/PieceTouchController.h"
#include "host/KtAdManager.h"
#include "ui/BaseLayer.h"
#include "ui/CurrencyNode.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine
class KtShaderNode;

// States of a game on the game screen.
enum GAME_STATE : int {
    GAME_STATE_INIT = 0,  // the screen is built; the game has not started
    GAME_STATE_PLAYING = 1,  // the board runs and the player controls the piece
    GAME_STATE_WAIT_OVER = 2,  // the grid is full; a short pause before the end
    GAME_STATE_OVER = 3,  // the second-chance offer or the game-over panel is up
    GAME_STATE_USE_PROP = 4,  // a prop is being used
    GAME_STATE_REVIVED = 5,  // grace time after a second chance
};

// Props, in the order of the prop bar. "Lighting" is the lightning prop in these names and in
// onLighting, kept so on purpose: outside suites use them.
enum GAME_PROP : int {
    PROP_DELETE = 0,
    PROP_HAMMER = 1,
    PROP_BOMB = 2,
    PROP_LIGHTING = 3,
};

// The game screen: the heads-up display, the board sized to the window, the band above it in which
// the current piece waits, the prop bar; its loop polls the board every frame and hands out pieces,
// and its touch handlers turn, move and drop the piece. The panels that open over it (pause, goal
// reward, end of game, prop aiming and guides) are reached through the hooks below.
class GameLayer : public BaseLayer, public KtDataChangeListener {
public:
    static constexpr float IDLE_SECONDS = 0.2f;
    static constexpr float WAIT_OVER_SECONDS = 2.0f;
    static constexpr float REVIVED_SECONDS = 3.0f;
    static constexpr int SPAWN_ROWS = 2;
    static constexpr int CURRENCY_DIGITS = 5;
    static constexpr int PROP_PRICES[4] = {20, 50, 100, 100};
    static constexpr int PROP_USE_LIMIT = 2;

    static engine::RefPtr<GameLayer> create();
    ~GameLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void dataChangedHandle(int code) override;

    // The board's place for a window of this size, a bar of this height; pure arithmetic.
    static GameBoardGeometry computeGeometry(const engine::Size& win, float barHeight);

    // ---- state machine and loop ----
    void gameLoop(float dt);
    void changeGameState(int state);
    void startGame();
    void nextBlockGroup();
    void waitGameOver();
    void gameOver();
    void restartGame();
    void pauseGame() { isPaused = true; }
    void continueGame() { isPaused = false; }
    void initCurGroupPosX();
    void rejustCurGropPos();

    // ---- end of a game ----
    // When the wait after a full grid is over: the second-chance offer or the game-over panel.
    void startGameOver();
    void showRevivePanel();
    void reviveGame();
    void showGameOverPanel();

    // ---- touch control of the piece ----
    bool onTouchBeganHandler(engine::Touch* touch, engine::Event* event);
    void onTouchMovedHandler(engine::Touch* touch, engine::Event* event);
    void onTouchEndedHandler(engine::Touch* touch, engine::Event* event);
    void onTouchCancelledHandler(engine::Touch* touch, engine::Event* event);

    // ---- keyboard play: left and right move a column, up or space turns, down drops, P pauses ----
    void onKeyPressedHandler(int keyCode);

    // ---- buttons ----
    void onColorTheme(engine::Ref* sender);
    void onPause(engine::Ref* sender);
    void onDelete(engine::Ref* sender);
    void onHammer(engine::Ref* sender);
    void onBomb(engine::Ref* sender);
    void onLighting(engine::Ref* sender);

    // ---- props ----
    void onPropHandler(int index);
    void usePropOnGrid(int x, int y);
    void showPropCountTips();
    void showLackGoldPanel();
    // The aiming overlay of hammer, bomb and lightning over the occupied rows of the grid.
    void showPropUsePanel(int index);

    // ---- hooks in the loop ----
    // The goal check of an idle moment; answers true when it opened the goal reward.
    bool checkGoalReward();
    // The first game's guide at the start of a game.
    void showFirstGameGuide();

    // ---- read access for tests and tools ----
    int getGameState() const { return gameState; }
    float getStateTime() const { return stateTime; }
    float getIdleTime() const { return idleTime; }
    bool getIsPaused() const { return isPaused; }
    int getCurGroupPosX() const { return curGroupPosX; }
    int getCurPropIndex() const { return curPropIndex; }
    float getGridWidth() const { return gridWidth; }
    int getGridCountX() const { return gridCountX; }
    int getSpawnRowCount() const { return spawnRowCount; }
    const engine::Rect& getTouchRect() const { return touchRect; }
    float getBarHeight() const { return barHeight; }
    const GameBoardGeometry& getGeometry() const { return geometry; }
    GridPanel* getGridPanel() const { return gridPanel; }
    BlockGroup* getCurGroup() const { return curGroup; }
    BlockGroup* getNextGroup() const { return nextGroup; }
    engine::Node* getSpawnBand() const { return spawnBand; }
    CurrencyNode* getGoldNode() const { return goldNode; }
    CurrencyNode* getScoreNode() const { return scoreNode; }
    ColorBlock* getMaxLevelBlock() const { return maxLevelBlock; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }  // pause, colour theme
    engine::Menu* getPropMenu() const { return propMenu; }

    void addDumpFields(engine::DumpWriter& out) const override;

private:
    void buildBackground(const engine::Size& win);
    void buildTopBar(const engine::Size& win);
    void buildBoard(const engine::Size& win);
    void buildPropBar(const engine::Size& win);
    void restoreUnfinishedGame();
    void playingStep(float dt);
    void applyGesture(PIECE_GESTURE gesture);
    void turnPiece();
    void movePiece(int columns);
    void dropPiece();
    void handleRewardResult();
    void handleReviveResult(int result);
    void closeEndPanels();
    void saveGameInProgress();
    void endDeleteAnimation();
    bool isCoveredByAPanel() const;
    static void playEffect(const char* name);

    float gridWidth = 0;
    int gridCountX = 1;
    int spawnRowCount = 1;
    int curGroupPosX = 0;
    KtShaderNode* bgGlowNode = nullptr;
    CurrencyNode* goldNode = nullptr;
    CurrencyNode* scoreNode = nullptr;
    ColorBlock* maxLevelBlock = nullptr;
    int gameState = GAME_STATE_INIT;
    float stateTime = 0;
    bool isPaused = false;
    // This game's end was counted (its game-over panel opened): a second chance paid late that
    // continues it must not count it again when it ends once more.
    bool endCounted = false;
    GridPanel* gridPanel = nullptr;
    BlockGroup* nextGroup = nullptr;
    BlockGroup* curGroup = nullptr;
    engine::Rect touchRect;
    PieceTouchController touchControl;
    float idleTime = 0;
    int curPropIndex = -1;

    float barHeight = 0;
    GameBoardGeometry geometry;
    engine::Node* spawnBand = nullptr;
    engine::Menu* propMenu = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener;
    engine::RefPtr<engine::EventListenerCustom> backgroundListener;
    engine::RefPtr<GameData> profileSource;
    engine::RefPtr<LevelData> levelSource;
    engine::RefPtr<ColorThemeData> themeSource;
    engine::RefPtr<KtAdManager> adSource;
};
