#pragma once
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

// A fresh director with an empty running scene, stepped in frames of exactly 1/30 s.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 30.0;

    void SetUp() override {
        engine::Clock::reset();
        engine::Director::destroyInstance();
        director()->setFrameSize({1080, 2340});
        director()->setDesignResolutionSize(1125, 2436, engine::ResolutionPolicy::FIXED_WIDTH);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        scene.reset();
        engine::Director::destroyInstance();
        engine::Clock::reset();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop(kFrame);
    }
    // Whole frames covering `seconds`, the last one shorter, as the headless harness steps.
    static void advance(double seconds) {
        long n = static_cast<long>(seconds / kFrame + 1e-9);
        for (long i = 0; i < n; ++i) director()->mainLoop(kFrame);
        double rest = seconds - n * kFrame;
        if (rest > 1e-9) director()->mainLoop(rest);
    }

    engine::RefPtr<engine::Scene> scene;
};
