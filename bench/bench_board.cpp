// Cost of one drop on a 7 x 12 board: the fall, the merges and chains it sets off and the frames
// until the board is settled again, with the game loop's checks in the game's order. And one drop
// on the game screen by itself: the piece falls, lands, the merge check runs and the next piece is
// handed out, in frames of a second each so that every move ends in the frame it starts.
#include <benchmark/benchmark.h>

#include "app/GameScene.h"
#include "board/BlockGroupManager.h"
#include "board/GridPanel.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "game/GameLayer.h"
#include "tests/support/BoardChecks.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;

// One frame of the game loop; answers false when the board is full or settled.
bool gameFrame(GridPanel* board, engine::Director* director) {
    if (board->isPanelFull() || !runBoardChecks(board)) return false;
    director->mainLoop(kFrame);
    return true;
}

void BM_RandomDropUntilSettled(benchmark::State& state) {
    engine::testing::start();
    // The tiles' pictures, as in the game (a missing frame would log in the timed loop).
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    engine::seedRandom(4242);
    const float width = 100.0f;
    engine::RefPtr<GridPanel> board = GridPanel::create(width, 7, 12);
    engine::testing::currentScene()->addChild(board);
    LevelData::getInstance()->resetLevelData();
    engine::Director* director = engine::Director::getInstance();
    long frames = 0, games = 1;
    for (auto _ : state) {
        engine::RefPtr<BlockGroup> piece = BlockGroupManager::getInstance()->createBlockGroup(width);
        for (int turns = engine::randomInt() % 4; turns > 0; --turns) piece->transform();
        board->fallABlockGroup(piece, engine::randomInt() % (7 - piece->getXBlockCount() + 1));
        while (gameFrame(board, director)) ++frames;
        if (board->isPanelFull()) {
            state.PauseTiming();
            LevelData::getInstance()->resetLevelData();
            board->resetPanel();
            ++games;
            state.ResumeTiming();
        }
    }
    state.counters["frames/drop"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["games"] = static_cast<double>(games);
    board->removeFromParent();
    board.reset();
    engine::testing::stop();
}
BENCHMARK(BM_RandomDropUntilSettled)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Frames of a second until the game screen has handed out the next piece (false: the game ended).
bool untilNextPiece(GameLayer* layer, engine::Director* director) {
    for (int i = 0; i < 100 && layer->getCurGroup()->isEmpty(); ++i) {
        director->stepFrame(1.0);
        if (layer->getGameState() != GAME_STATE_PLAYING) return false;
    }
    return !layer->getCurGroup()->isEmpty();
}

void BM_OneDrop(benchmark::State& state) {
    engine::testing::start();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    GameData::getInstance()->finishedGuideGame();
    LevelData::getInstance()->resetLevelData();
    engine::seedRandom(4242);
    engine::RefPtr<GameScene> scene = GameScene::create();
    engine::testing::runScene(scene.get());
    GameLayer* layer = scene->getGameLayer();
    engine::Director* director = engine::Director::getInstance();
    untilNextPiece(layer, director);
    long games = 1;
    for (auto _ : state) {
        BlockGroup* piece = layer->getCurGroup();
        const int column = engine::randomInt() % (layer->getGridCountX() - piece->getXBlockCount() + 1);
        layer->getGridPanel()->dropBlockGroup(piece, column);  // the game's drop
        if (!untilNextPiece(layer, director)) {
            state.PauseTiming();
            layer->restartGame();
            untilNextPiece(layer, director);
            ++games;
            state.ResumeTiming();
        }
    }
    state.counters["games"] = static_cast<double>(games);
    scene.reset();
    engine::testing::runScene(engine::Scene::create().get());
    engine::testing::stop();
}
BENCHMARK(BM_OneDrop)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
