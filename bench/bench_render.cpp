// Drawing cost on the offscreen GLES2 backend (llvmpipe here): 2,000 sprites of one atlas, and
// ten particle emitters of 300 particles. Each frame ends with glFinish, so the time includes the
// GPU's work, not just the queueing.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"

namespace {

// Times sprite drawing, particle frames and bare particle simulation, each in its own engine
// session: start the engine, fill the current scene, loop, stop. The two drawing runs ask for
// rendering at the start and, once the loop ends, copy the last frame's statistics into counters.
// Both particle runs build the same emitters, so the difference between their times is roughly
// what drawing adds.
const char* kAtlas = "res/tilefuse.plist";

void startRendering() {
    engine::testing::HeadlessOptions o;
    o.render = true;
    engine::testing::start(o);
}

// The figures are those of the last frame drawn, not means over the run, so call it after the
// timed loop.
void reportFrame(benchmark::State& state) {
    engine::FrameRenderer::Stats s = engine::FrameRenderer::lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["vertices"] = s.vertices;
}

void BM_Draw2000SpritesOfOneAtlas(benchmark::State& state) {
    startRendering();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    std::vector<std::string> all = engine::SpriteFrameCache::frameNamesInFile(kAtlas);
    bool loaded = frames->addSpriteFramesWithFile(kAtlas);
    // Tile-sized pictures, as the board draws them: the batching is measured, not llvmpipe's fill rate.
    std::vector<std::string> names;
    for (const std::string& n : all) {
        engine::SpriteFrame* f = frames->getSpriteFrameByName(n);
        if (f && f->getOriginalSize().width <= 128 && f->getOriginalSize().height <= 128) names.push_back(n);
    }
    // This must come before the scene is built: with no names, the modulo by names.size() below
    // would divide by zero. The early return has to stop the engine itself.
    if (!loaded || names.empty()) {
        state.SkipWithError("no atlas");
        engine::testing::stop();
        return;
    }
    engine::Node* scene = engine::testing::currentScene();
    engine::Size win = engine::testing::windowSize();
    unsigned seed = 12345;
    // A fixed seed gives the same layout on every run, so timings can be compared. Unsigned
    // overflow wraps by definition, and the shift drops the low bits, which repeat quickly in this
    // kind of generator.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 2000; ++i) {
        auto s = engine::Sprite::createWithSpriteFrameName(names[next() % names.size()]);
        s->setPosition(static_cast<float>(next() % static_cast<unsigned>(win.width)),
                       static_cast<float>(next() % static_cast<unsigned>(win.height)));
        s->setRotation(static_cast<float>(next() % 360));
        scene->addChild(s);
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        // Only drawing is timed: the clock isn't stepped, so the sprites stay where they were put.
        director->drawScene();
        glFinish();
    }
    reportFrame(state);
    state.counters["sprites"] = 2000;
    engine::testing::stop();
}
BENCHMARK(BM_Draw2000SpritesOfOneAtlas)->Unit(benchmark::kMillisecond);

void addEmitters(engine::Node* scene) {
    for (int i = 0; i < 10; ++i) {
        auto p = engine::ParticleSystem::createWithTotalParticles(300);
        p->setLife(1.0f);
        p->setLifeVar(0.2f);
        // At 400 a second an emitter reaches its 300 particles in about 0.75 s, before the
        // shortest life (1.0 - 0.2 = 0.8 s) runs out.
        p->setEmissionRate(400);
        p->setAngleVar(180);
        p->setSpeed(300);
        p->setSpeedVar(100);
        p->setGravity({0, -400});
        p->setStartSize(24);
        p->setEndSize(4);
        p->setStartColor({1, 0.8f, 0.2f, 1});
        p->setEndColor({1, 0.2f, 0.1f, 0});
        p->setPosition(100.0f + 100.0f * i, 1200);
        scene->addChild(p);
    }
}

// Update and draw, one frame of 1/30 s each.
void BM_Frame10EmittersOf300Particles(benchmark::State& state) {
    startRendering();
    addEmitters(engine::testing::currentScene());
    engine::testing::advance(1.5);  // full
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.0 / 30.0);
        glFinish();
    }
    reportFrame(state);
    // Four vertices make one particle's quad: 10 x 300 particles give 12,000 vertices, and 12,000
    // / 4 = 3,000. It reads the counter that reportFrame has just set, so the order matters.
    state.counters["particles"] = state.counters["vertices"] / 4;
    engine::testing::stop();
}
BENCHMARK(BM_Frame10EmittersOf300Particles)->Unit(benchmark::kMillisecond);

// The simulation alone, as a headless run without pictures pays it.
void BM_Update10EmittersOf300Particles(benchmark::State& state) {
    // Started without the render option, so the loop needs no glFinish and there are no drawing
    // figures to report.
    engine::testing::start();
    addEmitters(engine::testing::currentScene());
    engine::testing::advance(1.5);
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0 / 30.0);
    engine::testing::stop();
}
BENCHMARK(BM_Update10EmittersOf300Particles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
