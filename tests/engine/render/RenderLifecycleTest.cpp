/*
 * Runs the engine from start to stop more than once in one process and checks what is left over.
 * One test fills a scene with several node kinds, with and without drawing, and compares the count
 * of live Ref objects before and after. The other keeps a texture and a label through a stop and
 * draws them again in a second run. Each run must be stopped before the next one starts.
 */
#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

void buildEverything(Node* scene) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist"));
    scene->addChild(Sprite::createWithSpriteFrameName("red.png"));
    scene->addChild(Scale9Sprite::create("nine.png", Size(100, 50)));
    scene->addChild(Label::createWithSystemFont("Hello 你好 مرحبا", "", 40));
    RefPtr<ClippingNode> clip = ClippingNode::create(Sprite::createWithSpriteFrameName("round.png"));
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create({0, 0, 0, 128}));
    scene->addChild(clip);
    RefPtr<ParticleSystem> p = ParticleSystem::create(renderFixture("particles.plist"));
    scene->addChild(p);
}

TEST(RenderLifecycle, StopLeavesNothingBehindWithOrWithoutPictures) {
    for (bool render : {false, true}) {
        SCOPED_TRACE(render ? "render" : "no render");
        // Read before start, so that whatever the run creates, caches included, must be gone again
        // after stop for the counts to match.
        long before = Ref::liveCount();
        engine::testing::HeadlessOptions o;
        o.screenWidth = 225;
        o.screenHeight = 488;
        o.render = render;
        engine::testing::start(o);
        buildEverything(engine::testing::currentScene());
        engine::testing::advance(0.5);
        // The expected result is the loop variable itself: a run without drawing must report false
        // here, and one with drawing must report true.
        EXPECT_EQ(engine::testing::screenshot("/tmp/vantor-lifecycle.png"), render);
        engine::testing::stop();
        EXPECT_EQ(Ref::liveCount(), before);
        EXPECT_FALSE(FrameRenderer::isAttached());
    }
    std::remove("/tmp/vantor-lifecycle.png");
}

// A texture kept across two engine runs is uploaded again into the second run's context: its
// pixels, let go once on the GPU, are read again from its file.
TEST(RenderLifecycle, TextureAndLabelOutliveTheirContext) {
    // Declared outside the loop so that both references are still held when the first run stops.
    RefPtr<Texture2D> kept;
    RefPtr<Label> label;
    for (int run = 0; run < 2; ++run) {
        engine::testing::HeadlessOptions o;
        o.screenWidth = 225;
        o.screenHeight = 488;
        o.render = true;
        engine::testing::start(o);
        if (!kept) kept = Texture2D::createFromFile(renderFixture("atlas.png"));
        RefPtr<Sprite> s = Sprite::createWithTexture(kept.get(), Rect(16, 0, 16, 16));  // green
        s->setPosition(500, 1000);
        s->setScale(10);
        engine::testing::currentScene()->addChild(s);
        if (!label) label = Label::createWithSystemFont("kept", "", 60);
        // Taken off any earlier parent before it joins this run's scene; in the first run it has
        // none yet.
        label->removeFromParent();
        label->setPosition(500, 500);
        engine::testing::currentScene()->addChild(label);
        char path[] = "/tmp/vantor-ctx-XXXXXX.png";
        // mkstemps fills in the X characters, so path must be a writable array; 4 is the length of
        // the ".png" suffix.
        int fd = mkstemps(path, 4);
        if (fd >= 0) close(fd);
        ASSERT_TRUE(engine::testing::screenshot(path));
        Shot shot;
        shot.image = Image::createFromFile(path);
        shot.scale = 0.2f;
        unlink(path);
        EXPECT_TRUE(near(shot.at(500, 1000), {0, 255, 0})) << "run " << run;
        EXPECT_FALSE(kept->hasPixelsInMemory()) << "run " << run;  // on the GPU only
        EXPECT_EQ(kept->getPixelsWide(), 64);
        // Steps of 5 points are one pixel at scale 0.2, so this looks at 40 x 10 pixels around the
        // label. The limit is low because the number of bright pixels depends on the system font.
        int inked = 0;
        for (float x = 400; x < 600; x += 5)
            for (float y = 480; y < 530; y += 5) inked += shot.at(x, y).r > 128;
        EXPECT_GT(inked, 5) << "run " << run;
        engine::testing::stop();
    }
}

}  // namespace
