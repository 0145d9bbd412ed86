/*
 * Checks a scene that shows one atlas picture through a shader sprite, and what is left of it when
 * that picture is missing. Each test runs between its own start and stop of the headless engine.
 */
#include "devtools/TestScene.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "tests/game/ui/UiTestSupport.h"
#include "widgets/KtShaderEffect.h"
#include "widgets/KtShaderSprite.h"

namespace ht = engine::testing;

namespace {

class TestSceneTest : public ::testing::Test {
protected:
    void SetUp() override { ht::start(); }
    void TearDown() override { ht::stop(); }
};

TEST_F(TestSceneTest, ShowsTheSwapTileThroughAShaderSpriteWithoutAnEffect) {
    engine::RefPtr<TestScene> scene = TestScene::create();
    ASSERT_TRUE(scene);
    ht::runScene(scene.get());
    ht::advance(0.1);
    EXPECT_EQ(ht::currentScene(), scene.get());
    const engine::Size win = ht::windowSize();
    KtShaderSprite* sprite = scene->getShaderSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), scene.get());
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(0.5f * win.width, 0.3f * win.height));
    EXPECT_EQ(sprite->getEffect(), nullptr);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("block_red_swap.png");
    ASSERT_NE(frame, nullptr);
    // The size is compared with the frame itself, so the check holds if the picture is redrawn at
    // another size.
    EXPECT_EQ(sprite->getContentSize(), frame->getOriginalSize());
}

TEST_F(TestSceneTest, AMissingFrameLeavesAnEmptySceneAndALogLine) {
    // A loaded atlas is not read again, so the frame stays missing when the scene asks for it.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(TestScene::kAtlas);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(TestScene::kFrame);
    // Capturing starts before create(), because the message is logged while the scene is built.
    uitest::LogCapture log;
    engine::RefPtr<TestScene> scene = TestScene::create();
    // A missing picture does not make creation fail: the caller gets a scene whose
    // getShaderSprite() is null and has to allow for that.
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getShaderSprite(), nullptr);
    EXPECT_TRUE(log.contains("block_red_swap.png"));
}

}  // namespace
