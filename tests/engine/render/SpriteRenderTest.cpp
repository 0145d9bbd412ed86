#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/Plist.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

class SpriteRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    }
    RefPtr<Sprite> place(const std::string& frame, Vec2 at, float scale) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
        EXPECT_TRUE(s);
        if (!s) return s;
        s->setPosition(at);
        s->setScale(scale);
        scene->addChild(s);
        return s;
    }
};

TEST_F(SpriteRenderTest, FrameColourIsDrawnAtTheSpritesPlace) {
    struct Case {
        const char* frame;
        Color3B colour;
    } cases[] = {{"red.png", {255, 0, 0}}, {"green.png", {0, 255, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        RefPtr<Sprite> s = place(c.frame, {300, 400}, 10);  // 160 points wide
        Shot shot = this->shot();
        EXPECT_TRUE(near(shot.at(300, 400), c.colour));
        EXPECT_TRUE(near(shot.at(300 - 70, 400 + 70), c.colour));
        EXPECT_TRUE(near(shot.at(300 - 95, 400), Color3B::BLACK));  // just left of it
        EXPECT_TRUE(near(shot.at(900, 2000), Color3B::BLACK));
        s->removeFromParent();
    }
}

// This screen shows a point in a fifth of a pixel, so the atlas is drawn from its half-size copy;
// moving to its whole picture (a larger screen) reads the file again and draws the same.
TEST_F(SpriteRenderTest, AHalfSizeAtlasDrawsTheSameAndGoesWholeWhenTheScreenGrows) {
    RefPtr<Sprite> s = place("red.png", {300, 400}, 10);
    ASSERT_TRUE(s->getTexture()->isHalfSize());
    for (float pixelsPerPoint : {0.2f, 1.0f, 0.2f}) {
        SCOPED_TRACE(pixelsPerPoint);
        TextureCache::getInstance()->setPixelsPerPoint(pixelsPerPoint);
        EXPECT_EQ(s->getTexture()->isHalfSize(), pixelsPerPoint <= 0.5f);
        Shot shot = this->shot();
        EXPECT_TRUE(near(shot.at(300, 400), {255, 0, 0}));
        EXPECT_TRUE(near(shot.at(300 - 70, 400 - 70), {255, 0, 0}));
        EXPECT_TRUE(near(shot.at(300 - 95, 400), Color3B::BLACK));
    }
}

TEST_F(SpriteRenderTest, RotatedFrameIsTurnedBackUpright) {
    RefPtr<Sprite> s = place("rot.png", {500, 1000}, 20);  // 8 x 16 -> 160 x 320 points
    EXPECT_EQ(s->getContentSize(), Size(8, 16));
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(500, 1100), {255, 255, 0}));  // top half yellow
    EXPECT_TRUE(near(shot.at(500, 900), {0, 255, 255}));  // bottom half cyan
}

TEST_F(SpriteRenderTest, TrimmedFrameSitsInItsOriginalSizeAndFlipsWithIt) {
    RefPtr<Sprite> s = place("trim.png", {500, 1000}, 10);  // original 32 x 32 -> 320 points
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    Shot a = shot();
    EXPECT_TRUE(near(a.at(580, 1080), {255, 0, 255}));  // top right quadrant
    EXPECT_TRUE(near(a.at(420, 920), Color3B::BLACK));
    s->setFlippedX(true);
    Shot b = shot();
    EXPECT_TRUE(near(b.at(420, 1080), {255, 0, 255}));  // now top left
    EXPECT_TRUE(near(b.at(580, 1080), Color3B::BLACK));
}

TEST_F(SpriteRenderTest, ColourAndOpacityTintThePicture) {
    RefPtr<Sprite> s = place("paper_0.png", {500, 1000}, 30);
    s->setColor({0, 0, 255});
    EXPECT_TRUE(near(shot().at(500, 1000), {0, 0, 255}));
    s->setOpacity(128);
    EXPECT_TRUE(near(shot().at(500, 1000), {0, 0, 128}, 3));
}

TEST_F(SpriteRenderTest, BlendFunctionsComposeHalfTransparentPixelsOnce) {
    struct Case {
        const char* name;
        BlendFunc blend;
        int expect;  // grey 100 under white at half alpha
    } cases[] = {{"normal", BlendFunc::ALPHA_NON_PREMULTIPLIED, 178}, {"additive", BlendFunc::ADDITIVE, 228}};
    RefPtr<LayerColor> grey = LayerColor::create({100, 100, 100, 255});
    scene->addChild(grey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Sprite> s = place("paper_1.png", {500, 1000}, 30);
        s->setBlendFunc(c.blend);
        EXPECT_NEAR(shot().at(500, 1000).r, c.expect, 4);
        s->removeFromParent();
    }
}

TEST_F(SpriteRenderTest, SpriteFromAFileShowsThePictureAndItsSize) {
    RefPtr<Sprite> s = Sprite::create(renderFixture("atlas.png"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(64, 64));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setAnchorPoint({0, 0});
    s->setScale(10);
    scene->addChild(s);
    Shot shot = this->shot();
    // The picture's top-left frame (red) is at the sprite's top left.
    EXPECT_TRUE(near(shot.at(50, 600), {255, 0, 0}));
}

TEST_F(SpriteRenderTest, SpritesOfOneAtlasBatchIntoOneDrawCall) {
    for (int i = 0; i < 200; ++i)
        place(i % 2 ? "red.png" : "green.png", {float(20 + (i % 20) * 50), float(100 + (i / 20) * 50)}, 2);
    shot();
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_EQ(FrameRenderer::lastFrameStats().vertices, 800);
    // A sprite of another texture keeps a later sprite apart only where it lies over an earlier
    // one and under the later one: elsewhere the later sprite joins the first batch.
    RefPtr<Sprite> other = Sprite::createWithTexture(TextureCache::getInstance()->getWhiteTexture());
    other->setScale(20);
    other->setPosition(600, 2000);
    scene->addChild(other);
    RefPtr<Sprite> last = place("red.png", {100, 2000}, 1);
    Shot apart = shot();
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 2);
    EXPECT_TRUE(near(apart.at(600, 2000), {255, 255, 255}));
    other->setPosition(20, 100);  // over the first red sprite of the 200
    last->setPosition(20, 100);  // and under the last one
    Shot over = shot();
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 3);
    EXPECT_TRUE(near(over.at(20, 100), {255, 0, 0}));
}

// More quads than one call can index (16-bit indices: 16384 a call): the batch is uploaded and
// drawn in calls of that many, the last quads as well as the first.
TEST_F(SpriteRenderTest, AFrameOfMoreQuadsThanOneCallIndexesDrawsThemAll) {
    for (int i = 0; i < 17000; ++i) place("red.png", {100, 100}, 1);
    place("green.png", {600, 1200}, 10);
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(100, 100), {255, 0, 0}));
    EXPECT_TRUE(near(shot.at(600, 1200), {0, 255, 0}));
    EXPECT_EQ(FrameRenderer::lastFrameStats().vertices, 17001 * 4);
}

TEST_F(SpriteRenderTest, SpritesOutsideTheWindowAreNotSent) {
    place("red.png", {-500, 1000}, 10);
    place("red.png", {500, 5000}, 10);
    place("red.png", {-70, 1000}, 10);  // half in view
    shot();
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_EQ(FrameRenderer::lastFrameStats().vertices, 4);
}

TEST_F(SpriteRenderTest, HiddenSpritesAndTheirChildrenDrawNothing) {
    RefPtr<Sprite> s = place("red.png", {500, 1000}, 10);
    s->addChild(Sprite::createWithSpriteFrameName("green.png"));
    s->setVisible(false);
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(500, 1000), Color3B::BLACK));
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 0);
}

// A picture file that is there but does not decode draws nothing (not the black of an incomplete
// texture); a particle file naming it falls back to plain squares in its colour.
TEST_F(SpriteRenderTest, APictureThatDoesNotDecodeDrawsNothingAndParticlesFallBack) {
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("broken_picture.plist")));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("box.png");
    ASSERT_TRUE(s);
    s->setScale(5);
    s->setPosition(300, 1000);
    scene->addChild(s);

    ValueMap d = Plist::readMapFromFile(renderFixture("particles.plist"));
    d.erase("textureImageData");
    d["textureFileName"] = std::string("broken_picture.png");
    d["startColorRed"] = 1.0, d["startColorGreen"] = 0.0, d["startColorBlue"] = 0.0, d["startColorAlpha"] = 1.0;
    d["finishColorRed"] = 1.0, d["finishColorGreen"] = 0.0, d["finishColorBlue"] = 0.0, d["finishColorAlpha"] = 1.0;
    d["startParticleSize"] = 300.0, d["startParticleSizeVariance"] = 0.0, d["finishParticleSize"] = 300.0;
    d["speed"] = 0.0, d["speedVariance"] = 0.0, d["gravityx"] = 0.0, d["gravityy"] = 0.0;
    d["sourcePositionVariancex"] = 0.0, d["sourcePositionVariancey"] = 0.0;
    RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(d, renderFixture(""));
    ASSERT_TRUE(p);
    p->setPosition(800, 1000);
    scene->addChild(p);
    engine::testing::advance(0.2);

    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(300, 1000), {255, 255, 255}));
    EXPECT_TRUE(near(shot.at(800, 1000), {255, 0, 0}));
}

// A sprite faded to nothing costs no draw call (it would split the batch around it), unless its
// blend replaces what is below, which it then still does.
TEST_F(SpriteRenderTest, SpritesFadedToNothingAreNotSentUnlessTheirBlendErases) {
    place("red.png", {300, 1000}, 4);
    RefPtr<Sprite> faded = Sprite::createWithTexture(TextureCache::getInstance()->getWhiteTexture());
    faded->setPosition(300, 1000);
    faded->setScale(40);
    faded->setOpacity(0);
    scene->addChild(faded);
    place("red.png", {600, 1000}, 4);
    Shot first = shot();
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_TRUE(near(first.at(300, 1000), {255, 0, 0}));

    faded->setBlendFunc(BlendFunc::DISABLE);
    Shot second = shot();
    // The erasing sprite is drawn; the red one beyond it joins the first batch.
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 2);
    EXPECT_TRUE(near(second.at(300, 1000), Color3B::BLACK));
    EXPECT_TRUE(near(second.at(600, 1000), {255, 0, 0}));
}

}  // namespace
