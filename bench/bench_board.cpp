// Cost of one drop on a 7 x 12 board: the fall, the merges and chains it sets off and the frames
// until the board is settled again, with the game loop's checks in the game's order.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "board/BlockGroupManager.h"
#include "board/GridPanel.h"
#include "data/LevelData.h"
#include "engine/core/Director.h"
#include "engine/testing/Headless.h"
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
    std::srand(4242);
    const float width = 100.0f;
    engine::RefPtr<GridPanel> board = GridPanel::create(width, 7, 12);
    engine::testing::currentScene()->addChild(board);
    LevelData::getInstance()->resetLevelData();
    engine::Director* director = engine::Director::getInstance();
    long frames = 0, games = 1;
    for (auto _ : state) {
        engine::RefPtr<BlockGroup> piece = BlockGroupManager::getInstance()->createBlockGroup(width);
        for (int turns = std::rand() % 4; turns > 0; --turns) piece->transform();
        board->fallABlockGroup(piece, std::rand() % (7 - piece->getXBlockCount() + 1));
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

}  // namespace

BENCHMARK_MAIN();
