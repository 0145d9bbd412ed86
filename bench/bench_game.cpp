// One frame of the game screen as the player sees it most of the time: a board two-thirds full,
// the piece waiting in its band, the top and prop bars. Drawn on the offscreen GLES2 backend
// (llvmpipe here); each frame ends with glFinish, so the time includes the GPU's work.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <string>

#include "app/GameScene.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/FrameRenderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "game/GameLayer.h"

namespace {

// Eight rows of seven tiles whose touching neighbours always differ, so nothing merges.
std::string restingBoard() {
    std::string text;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 7; ++x) {
            if (!text.empty()) text += "#";
            text += std::to_string((x + 2 * y) % 6 + 1) + "-" + std::to_string(x) + "-" + std::to_string(y);
        }
    }
    return text;
}

void BM_GameScreenFrame(benchmark::State& state) {
    engine::testing::HeadlessOptions options;
    options.render = true;
    engine::testing::start(options);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    GameData::getInstance()->finishedGuideGame();
    LevelData::getInstance()->setBlocksData(restingBoard());
    engine::seedRandom(1);
    engine::RefPtr<GameScene> scene = GameScene::create();
    engine::testing::runScene(scene.get());
    engine::testing::advance(2.0);  // the piece is handed out and the board is at rest
    const size_t tiles = scene->getGameLayer()->getGridPanel()->getBlocks().size();
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.0 / 30.0);
        glFinish();
    }
    engine::FrameRenderer::Stats s = engine::FrameRenderer::lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["vertices"] = s.vertices;
    state.counters["tiles"] = static_cast<double>(tiles);
    scene.reset();
    engine::testing::stop();
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
