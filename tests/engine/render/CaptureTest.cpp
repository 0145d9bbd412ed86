/*
 * Draws nodes into images and textures off screen and checks the resulting pixels. A capture can
 * be handed to a callback, returned as an image or written to a file, while a render texture is
 * drawn into first and then shown in the scene like another node. Colour is expected without alpha
 * multiplied in, and empty areas stay transparent. The last test runs without a GL context, where
 * each of these ways has to answer with nothing instead of a picture.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/scene/Label.h"
#include "engine/scene/NodeCapture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

class CaptureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    }
};

TEST_F(CaptureTest, NodeCaptureIsItsContentWithAlphaWhereverItSits) {
    // Position and scale are set only to be ignored: the capture is 32 x 32, not 96 x 96.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("trim.png");  // 32 x 32, magenta top right
    s->setPosition(900, 300);
    s->setScale(3);
    scene->addChild(s);
    bool called = false;
    // The flag is checked straight after the call without advancing a frame, so the callback has
    // to run before capture returns.
    NodeCapture::capture(s, [&](Image* img) {
        called = true;
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->getWidth(), 32);
        EXPECT_EQ(img->getHeight(), 32);
        // Image rows count from the top, unlike scene coordinates: (24, 8) is in the upper right
        // quarter.
        const uint8_t* topRight = img->pixelAt(24, 8);
        EXPECT_EQ(topRight[0], 255);
        EXPECT_EQ(topRight[1], 0);
        EXPECT_EQ(topRight[2], 255);
        EXPECT_EQ(topRight[3], 255);
        EXPECT_EQ(img->pixelAt(8, 24)[3], 0);  // bottom left is empty
    });
    EXPECT_TRUE(called);
    // Saved as PNG with its alpha, and read back the same.
    std::string path = std::string(VANTOR_TEST_BINARY_DIR) + "/capture.png";
    // The 2 is a scale, so the file is 64 x 64 and the sample points double: (24, 8) becomes (48,
    // 16).
    ASSERT_TRUE(NodeCapture::captureToFile(s, path, 2));
    RefPtr<Image> back = Image::createFromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 64);
    EXPECT_EQ(back->pixelAt(48, 16)[0], 255);
    EXPECT_EQ(back->pixelAt(16, 48)[3], 0);
    std::remove(path.c_str());
}

TEST_F(CaptureTest, HalfTransparentPixelsKeepTheirColourAndAlpha) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("paper_1.png");  // white, alpha 128
    s->setColor({0, 255, 0});
    RefPtr<Image> img = NodeCapture::capture(s);
    ASSERT_TRUE(img);
    // White tinted green gives full green at half alpha. Premultiplied pixels would have green
    // near 128, far outside the tolerance of 2.
    const uint8_t* p = img->pixelAt(4, 4);
    EXPECT_NEAR(p[1], 255, 2);
    EXPECT_NEAR(p[0], 0, 2);
    EXPECT_NEAR(p[3], 128, 2);
}

TEST_F(CaptureTest, RenderTextureShowsWhatWasDrawnIntoIt) {
    RefPtr<RenderTexture> rt = RenderTexture::create(100, 100);
    ASSERT_TRUE(rt);
    // Six times 8 x 16 is 48 x 96, which just fits the 100 x 100 texture.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("rot.png");  // 8 x 16, yellow over cyan
    s->setPosition(50, 50);
    s->setScale(6);
    ASSERT_TRUE(rt->drawNode(s));
    rt->setPosition(400, 1000);
    rt->setScale(4);  // 400 x 400 points on screen
    scene->addChild(rt);
    // The texture covers 400 to 800 across and 1000 to 1400 up, so its middle is (600, 1200).
    // Sampling 80 points above and below is 20 texture units from the middle, well inside each
    // colour; a texture shown upside down would swap them.
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(600, 1200 + 80), {255, 255, 0}));  // upper half stays up
    EXPECT_TRUE(near(shot.at(600, 1200 - 80), {0, 255, 255}));
    // A label captured has ink.
    RefPtr<Label> l = Label::createWithSystemFont("Ag", "", 40);
    RefPtr<Image> img = NodeCapture::capture(l);
    ASSERT_TRUE(img);
    int inked = 0;
    // Starts at the fourth byte and steps by four, so it counts pixels by alpha alone.
    for (size_t i = 3; i < img->pixels().size(); i += 4) inked += img->pixels()[i] > 128;
    EXPECT_GT(inked, 50);
}

TEST(CaptureWithoutGL, AnswersNothing) {
    engine::testing::start();
    RefPtr<Sprite> s = Sprite::create();
    // A real size, so that an empty node cannot be the reason for the missing image.
    s->setContentSize({10, 10});
    bool called = false;
    NodeCapture::capture(s, [&](Image* img) {
        called = true;
        EXPECT_EQ(img, nullptr);
    });
    EXPECT_TRUE(called);
    // Creating the texture still succeeds without GL; drawing into it and reading it back are what
    // fail.
    RefPtr<RenderTexture> rt = RenderTexture::create(10, 10);
    ASSERT_TRUE(rt);
    EXPECT_FALSE(rt->drawNode(s));
    EXPECT_FALSE(rt->newImage());
    engine::testing::stop();
}

}  // namespace
