/*
 * Plays frame animations on a sprite in a running scene and checks which picture is showing at
 * chosen moments. Each test takes its frames from an atlas loaded into the shared frame cache,
 * starts an action and moves the engine's time on by hand, so nothing depends on the real clock.
 * The sprites start on a picture that is not part of the animation, which tells apart a frame set
 * by the action, a last frame left standing and a restored original.
 */
#include <gtest/gtest.h>

#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/FrameChecks.h"

using namespace engine;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    // The engine has to be started before the atlas is loaded. If loading fails, the fatal
    // assertion keeps the test body from running without its frames.
    void SetUp() override {
        engine::testing::start();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    }
    void TearDown() override { engine::testing::stop(); }
    static SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }
};

TEST_F(AnimationTest, AnimateShowsEachFrameForItsDelay) {
    std::vector<SpriteFrame*> frames = {frame("red.png"), frame("green.png"), frame("paper_0.png")};
    RefPtr<Animation> anim = Animation::createWithSpriteFrames(frames, 0.1f);
    // Three frames of 0.1 s each.
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frame("trim.png"));
    engine::testing::currentScene()->addChild(s);
    s->runAction(Animate::create(anim.get()));
    struct Step {
        double advance;
        const char* expect;
    } steps[] = {
        {0.0, "red.png"}, {0.1, "green.png"}, {0.1, "paper_0.png"}, {0.1, "paper_0.png"}, {0.5, "paper_0.png"}};
    // The advances add up: the checks fall at 0, 0.1, 0.2, 0.3 and 0.8 s. At 0.3 s the animation
    // is over, and from then on the last frame has to stay. The first step of 0 s shows that the
    // action sets its first frame without waiting for a delay.
    for (const Step& st : steps) {
        engine::testing::advance(st.advance);
        EXPECT_TRUE(s->isFrameDisplayed(frame(st.expect))) << st.expect;
    }
    // A finished action is taken off the sprite rather than left running idle.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(nextFrameChanges());  // the last picture stays: nothing more to draw
}

TEST_F(AnimationTest, RestoresTheOriginalFrameWhenAskedAndLoops) {
    // The last argument is the number of loops: 2 frames x 0.1 s x 2 loops give the 0.4 s below.
    RefPtr<Animation> anim = Animation::createWithSpriteFrames({frame("red.png"), frame("green.png")}, 0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.4f);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frame("trim.png"));
    engine::testing::currentScene()->addChild(s);
    s->runAction(Animate::create(anim.get()));
    engine::testing::advance(0.2);
    EXPECT_TRUE(s->isFrameDisplayed(frame("red.png")));  // second loop
    // Now at 0.5 s, past the end at 0.4 s, so the picture from before the action is back.
    engine::testing::advance(0.3);
    EXPECT_TRUE(s->isFrameDisplayed(frame("trim.png")));
}

// Repeated for ever and then stopped, an animation that restores brings back the picture from
// before its first round, not its own last frame.
TEST_F(AnimationTest, RepeatedForEverItStillRestoresTheFirstPicture) {
    RefPtr<Animation> anim = Animation::createWithSpriteFrames({frame("red.png"), frame("green.png")}, 0.1f);
    anim->setRestoreOriginalFrame(true);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frame("trim.png"));
    engine::testing::currentScene()->addChild(s);
    s->runAction(RepeatForever::create(Animate::create(anim.get())));
    // One round lasts 0.2 s, so three rounds end at 0.6 s and the stop comes 0.05 s into the
    // fourth.
    engine::testing::advance(0.65);  // into the fourth round
    // No time passes after this, so stopping must itself restore the picture.
    s->stopAllActions();
    EXPECT_TRUE(s->isFrameDisplayed(frame("trim.png")));
}

TEST_F(AnimationTest, CacheKeepsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    RefPtr<Animation> anim = Animation::createWithSpriteFrames({frame("red.png")}, 0.1f);
    cache->addAnimation(anim.get(), "flash");
    EXPECT_EQ(cache->getAnimation("flash"), anim.get());
    EXPECT_EQ(cache->getAnimation("none"), nullptr);
    // The local reference keeps the animation alive; only the cache's entry goes.
    cache->removeAnimation("flash");
    EXPECT_EQ(cache->getAnimation("flash"), nullptr);
    EXPECT_FALSE(Animate::create(nullptr));
    RefPtr<Animation> fromFiles = Animation::create();
    EXPECT_TRUE(fromFiles->addSpriteFrameWithFile(renderFixture("atlas.png")));
    // A picture that cannot be loaded is reported and adds no frame, which leaves the count at 1.
    EXPECT_FALSE(fromFiles->addSpriteFrameWithFile("no_such_picture.png"));
    EXPECT_EQ(fromFiles->getFrames().size(), 1u);
}

}  // namespace
