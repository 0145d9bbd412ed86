// What one frame of each screen costs on the offscreen GLES2 backend (llvmpipe here): the game
// screen at rest (56 tiles, a full board), with a piece falling, with merge bursts and fireworks,
// each panel over it; the main menu and each of its panels. Every iteration steps one frame of
// 1/30 s and draws it, even where nothing changed, so the drawing is measured. The CPU column is
// this thread's time for the step and the draw, as the dump's "frame" gives it (step_us and
// draw_us split it); the wait for the frame to be finished (glFinish: llvmpipe's own threads,
// a phone's GPU) is left out of the timing, and finish_us is what that wait cost this thread.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "board/GridPanel.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "game/BlockRewardPanel.h"
#include "game/GameLayer.h"
#include "game/GameOverPanel.h"
#include "game/PausePanel.h"
#include "game/PropGuidePanel.h"
#include "menu/ColorThemePanel.h"
#include "menu/DailyRewardPanel.h"
#include "menu/HelpPanel.h"
#include "menu/WheelPanel.h"
#include "widgets/GameLogic.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr int kColumns = 7;
constexpr int kWarmUpFrames = 30;

// Rows of tiles whose touching neighbours always differ, so nothing merges.
std::string boardText(int rows) {
    std::string text;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            if (!text.empty()) text += "#";
            text += std::to_string((x + 2 * y) % 6 + 1) + "-" + std::to_string(x) + "-" + std::to_string(y);
        }
    }
    return text;
}

void startEngine() {
    engine::testing::HeadlessOptions options;
    options.render = true;
    engine::testing::start(options);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    GameData::getInstance()->finishedGuideGame();
}

// The game screen with that many rows of tiles (every row of the grid when rows is 0).
GameLayer* startGame(int rows) {
    startEngine();
    LevelData::getInstance()->setBlocksData(boardText(rows > 0 ? rows : 1));
    engine::seedRandom(1);
    engine::RefPtr<GameScene> scene = GameScene::create();
    engine::testing::runScene(scene.get());
    GameLayer* layer = scene->getGameLayer();
    if (rows <= 0) layer->getGridPanel()->setBlockData(boardText(layer->getGridPanel()->getGridCountY()));
    engine::testing::advance(2.0);  // the piece is handed out and the board is at rest
    return layer;
}

void startMenu() {
    startEngine();
    engine::seedRandom(1);
    engine::testing::runScene(MenuScene::create().get());
    engine::testing::advance(1.0);
}

void stopEngine() {
    engine::testing::runScene(engine::Scene::create().get());
    engine::testing::stop();
}

// One frame: stepped, drawn and waited for. `between` runs untimed before each frame. The
// counters are means over the frames.
void measureFrames(benchmark::State& state, const std::function<void(long)>& between = nullptr) {
    engine::Director* director = engine::Director::getInstance();
    // Untimed frames first: the driver builds its code for each new draw state on the first
    // draw with it (hundreds of milliseconds), a cost of the screen's first frame, not of each.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (between) between(i);
        director->stepFrame(kFrame);
        director->drawScene();
        glFinish();
    }
    long frames = 0;
    double drawCalls = 0, glCalls = 0, vertices = 0, stepCpu = 0, drawCpu = 0, finishCpu = 0;
    for (auto _ : state) {
        if (between) {
            state.PauseTiming();
            between(frames);
            state.ResumeTiming();
        }
        const double c0 = engine::Clock::threadCpuSeconds();
        director->stepFrame(kFrame);
        const double c1 = engine::Clock::threadCpuSeconds();
        director->drawScene();
        const double c2 = engine::Clock::threadCpuSeconds();
        stepCpu += c1 - c0;
        drawCpu += c2 - c1;
        state.PauseTiming();
        glFinish();
        finishCpu += engine::Clock::threadCpuSeconds() - c2;
        state.ResumeTiming();
        const engine::FrameRenderer::Stats s = engine::FrameRenderer::lastFrameStats();
        drawCalls += s.drawCalls;
        glCalls += s.glCalls;
        vertices += s.vertices;
        ++frames;
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["draw_calls"] = drawCalls / n;
    state.counters["gl_calls"] = glCalls / n;
    state.counters["vertices"] = vertices / n;
    state.counters["step_us"] = stepCpu / n * 1e6;
    state.counters["draw_us"] = drawCpu / n * 1e6;
    state.counters["finish_us"] = finishCpu / n * 1e6;
}

void BM_GameAtRest56Tiles(benchmark::State& state) {
    startGame(8);
    measureFrames(state);
    stopEngine();
}
BENCHMARK(BM_GameAtRest56Tiles)->Unit(benchmark::kMicrosecond);

void BM_GameFullBoard(benchmark::State& state) {
    GameLayer* layer = startGame(0);
    state.counters["tiles"] = static_cast<double>(layer->getGridPanel()->getBlocks().size());
    measureFrames(state);
    stopEngine();
}
BENCHMARK(BM_GameFullBoard)->Unit(benchmark::kMicrosecond);

// A full board but for the top four rows of two columns, into which a piece falls again and again:
// tails, column highlights, the float stars.
void BM_GameFullBoardFallingPiece(benchmark::State& state) {
    GameLayer* layer = startGame(0);
    GridPanel* board = layer->getGridPanel();
    const int rows = board->getGridCountY();
    std::string text;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            if (y >= rows - 4 && (x == 2 || x == 3)) continue;
            if (!text.empty()) text += "#";
            text += std::to_string((x + 2 * y) % 6 + 1) + "-" + std::to_string(x) + "-" + std::to_string(y);
        }
    engine::RefPtr<BlockGroup> piece = BlockGroup::create(board->getGridWidth(), 2, 1);
    piece->addABlock(9, 0, 0);
    piece->addABlock(10, 1, 0);
    auto drop = [&] {
        board->setBlockData(text);
        board->fallABlockGroup(piece.get(), 2);
    };
    drop();
    measureFrames(state, [&](long) {
        if (board->isAllBlockNormal()) drop();
    });
    stopEngine();
}
BENCHMARK(BM_GameFullBoardFallingPiece)->Unit(benchmark::kMicrosecond);

// Every second: ten tiles take a merge (sparks, growth), ten stream into a neighbour, and fireworks
// go off over the screen.
void BM_GameMergeBurstsAndFireworks(benchmark::State& state) {
    GameLayer* layer = startGame(8);
    GridPanel* board = layer->getGridPanel();
    const std::string text = boardText(8);
    measureFrames(state, [&](long frame) {
        if (frame % 30 != 0) return;
        board->setBlockData(text);
        int n = 0;
        for (ColorBlock* tile : board->getBlocks()) {
            if (n < 10)
                tile->setLastMergeGrid(tile->getGridX(), tile->getGridY(), 0);
            else if (n < 20)
                tile->setLastMergeGrid(tile->getGridX(), tile->getGridY() + 1, 1);
            else
                break;
            tile->showMergeEffect();
            ++n;
        }
        GameLogic::showFullSceneFireworks();
    });
    stopEngine();
}
BENCHMARK(BM_GameMergeBurstsAndFireworks)->Unit(benchmark::kMicrosecond);

void gamePanel(benchmark::State& state, const std::function<void(GameLayer*)>& open) {
    GameLayer* layer = startGame(8);
    layer->pauseGame();
    open(layer);
    engine::testing::advance(1.0);
    measureFrames(state);
    stopEngine();
}

void BM_GamePausePanel(benchmark::State& state) {
    gamePanel(state, [](GameLayer*) { PausePanel::create()->showPanel(); });
}
BENCHMARK(BM_GamePausePanel)->Unit(benchmark::kMicrosecond);

void BM_GameOverPanel(benchmark::State& state) {
    gamePanel(state, [](GameLayer*) { GameOverPanel::create()->showPanel(); });
}
BENCHMARK(BM_GameOverPanel)->Unit(benchmark::kMicrosecond);

void BM_GameGoalRewardPanel(benchmark::State& state) {
    gamePanel(state, [](GameLayer*) { BlockRewardPanel::create(10)->showPanel(); });
}
BENCHMARK(BM_GameGoalRewardPanel)->Unit(benchmark::kMicrosecond);

void BM_GamePropAimPanel(benchmark::State& state) {
    gamePanel(state, [](GameLayer* layer) { layer->showPropUsePanel(PROP_BOMB); });
}
BENCHMARK(BM_GamePropAimPanel)->Unit(benchmark::kMicrosecond);

void BM_GamePropGuidePanel(benchmark::State& state) {
    gamePanel(state, [](GameLayer*) { PropGuidePanel::create(PROP_BOMB)->showPanel(); });
}
BENCHMARK(BM_GamePropGuidePanel)->Unit(benchmark::kMicrosecond);

void BM_Menu(benchmark::State& state) {
    startMenu();
    measureFrames(state);
    stopEngine();
}
BENCHMARK(BM_Menu)->Unit(benchmark::kMicrosecond);

void menuPanel(benchmark::State& state, const std::function<void()>& open) {
    startMenu();
    open();
    engine::testing::advance(1.0);
    measureFrames(state);
    stopEngine();
}

void BM_MenuDailyRewardPanel(benchmark::State& state) {
    menuPanel(state, [] { DailyRewardPanel::create()->showPanel(); });
}
BENCHMARK(BM_MenuDailyRewardPanel)->Unit(benchmark::kMicrosecond);

void BM_MenuWheelPanel(benchmark::State& state) {
    menuPanel(state, [] { WheelPanel::create()->showPanel(); });
}
BENCHMARK(BM_MenuWheelPanel)->Unit(benchmark::kMicrosecond);

void BM_MenuColorThemePanel(benchmark::State& state) {
    menuPanel(state, [] { ColorThemePanel::create()->showPanel(); });
}
BENCHMARK(BM_MenuColorThemePanel)->Unit(benchmark::kMicrosecond);

void BM_MenuHelpPanel(benchmark::State& state) {
    menuPanel(state, [] { HelpPanel::create()->showPanel(); });
}
BENCHMARK(BM_MenuHelpPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
