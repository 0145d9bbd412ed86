/*
 * Checks that SceneFlow reaches the app's game and menu scenes, and that a move whose scene cannot
 * be made returns false, logs which one it was and keeps the running scene. The scene makers are
 * shared state that a test can replace, so the teardown registers the app's own again.
 */
#include "ui/SceneFlow.h"

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Headless.h"
#include "support/LogCapture.h"

namespace {

namespace ht = engine::testing;

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override { ht::start(); }
    void TearDown() override {
        AppDelegate::registerApp();  // the scenes the other tests move between
        ht::runScene(engine::Scene::create().get());
        ht::stop();
    }
};

TEST_F(SceneFlowTest, TheAppsScenesAreTheDestinations) {
    EXPECT_TRUE(SceneFlow::goToGame());
    EXPECT_NE(dynamic_cast<GameScene*>(ht::currentScene()), nullptr);
    EXPECT_TRUE(SceneFlow::goToMenu());
    EXPECT_NE(dynamic_cast<MenuScene*>(ht::currentScene()), nullptr);
}

TEST_F(SceneFlowTest, ASceneThatCannotBeMadeLeavesTheRunningOneAndSaysSo) {
    engine::RefPtr<engine::Scene> running = engine::Scene::create();
    ht::runScene(running.get());
    // Covers two ways to fail: a maker that returns an empty pointer, and no maker at all.
    SceneFlow::setScenes([] { return engine::RefPtr<engine::Scene>(); }, nullptr);
    LogCapture log;
    EXPECT_FALSE(SceneFlow::goToMenu());
    EXPECT_FALSE(SceneFlow::goToGame());
    EXPECT_EQ(ht::currentScene(), running.get());
    EXPECT_TRUE(log.contains("the menu scene could not be made"));
    EXPECT_TRUE(log.contains("the game scene could not be made"));
}

}  // namespace
