// Batching may reorder what the queue draws, but never what the picture shows: a crowded scene of
// overlapping pictures of two textures, text and flat colour, turned and scaled at random, looks
// the same pixel for pixel with the reordering on and off, in fewer draw calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/FrameRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

class BatchOrderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    }
    // Pixels and draw calls of one frame.
    std::vector<uint8_t> frame(bool reordering, int& drawCalls) {
        FrameRenderer::getRenderer()->setReordering(reordering);
        Director::getInstance()->drawScene();
        drawCalls = FrameRenderer::lastFrameStats().drawCalls;
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(FrameRenderer::readPixels(px, w, h));
        return px;
    }
};

TEST_F(BatchOrderTest, ReorderedBatchesDrawTheSamePicture) {
    unsigned seed = 7;
    auto next = [&seed](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
    const char* frames[] = {"red.png", "green.png", "nine.png"};
    Texture2D* white = TextureCache::getInstance()->getWhiteTexture();
    for (int i = 0; i < 240; ++i) {
        RefPtr<Node> n;
        switch (next(4)) {
            case 0: n = Sprite::createWithSpriteFrameName(frames[next(3)]); break;
            case 1: n = Sprite::createWithTexture(white); break;
            case 2: n = Label::createWithTTF(std::to_string(next(1000)), "fonts/arial.ttf", 40.0f + next(80)); break;
            default: n = LayerColor::create(Color4B(next(256), next(256), next(256), 100 + next(156)), 60, 40); break;
        }
        ASSERT_TRUE(n);
        n->setPosition(static_cast<float>(next(1125)), static_cast<float>(next(2440)));
        n->setScale(1.0f + static_cast<float>(next(30)) / 3.0f);
        n->setRotation(static_cast<float>(next(4)) * 15.0f);
        n->setOpacity(static_cast<uint8_t>(128 + next(128)));
        scene->addChild(n, static_cast<int>(next(3)));
    }
    int inOrder = 0, reordered = 0;
    const std::vector<uint8_t> expected = frame(false, inOrder);
    const std::vector<uint8_t> got = frame(true, reordered);
    ASSERT_EQ(got.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_LT(reordered, inOrder / 2) << inOrder << " calls in order";
}

// What a frame costs in GL calls does not grow with the pictures drawn, and state that is already
// set (program, texture, blend, buffers, vertex arrays, uniforms) is not sent again.
TEST_F(BatchOrderTest, GlCallsStayFewAndUnchangedStateIsNotSentAgain) {
    auto glCalls = [] {
        Director::getInstance()->drawScene();
        return FrameRenderer::lastFrameStats().glCalls;
    };
    auto add = [this](int n) {
        for (int i = 0; i < n; ++i) {
            RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(i % 2 ? "red.png" : "green.png");
            s->setPosition(static_cast<float>(20 + (i * 37) % 1000), static_cast<float>(40 + (i * 53) % 2300));
            scene->addChild(s);
        }
    };
    add(10);
    const int first = glCalls();
    const int again = glCalls();
    EXPECT_LT(again, first);  // the second frame finds the program, texture and layout in place
    add(990);
    EXPECT_EQ(glCalls(), again);
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_LE(again, 20);
}

}  // namespace
