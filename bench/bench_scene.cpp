// Frame cost of the scene graph: 5,000 nodes, each running a sequence of actions.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/testing/Headless.h"

namespace {

void BM_StepFrameOf5000NodesWithSequences(benchmark::State& state) {
    engine::testing::start();
    engine::Node* scene = engine::testing::currentScene();
    // Nodes stand in 50 rows of 100: node 4,999 is at (99, 49).
    for (int i = 0; i < 5000; ++i) {
        auto node = engine::Node::create();
        node->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        // One round takes 4 x 0.5 = 2 s, or 60 frames of the loop below. The two moves cancel out,
        // so nodes don't drift however long it runs. Scale and opacity are never set back: from
        // the second round on, those two actions still run but end at the value they start from.
        auto seq = engine::Sequence::create({engine::MoveBy::create(0.5, {10, 0}), engine::ScaleTo::create(0.5, 1.5f),
                                             engine::FadeTo::create(0.5, 100), engine::MoveBy::create(0.5, {-10, 0})});
        node->runAction(engine::RepeatForever::create(seq));
        scene->addChild(node);
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0 / 30.0);
    state.counters["nodes"] = 5000;
    engine::testing::stop();
}
BENCHMARK(BM_StepFrameOf5000NodesWithSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
