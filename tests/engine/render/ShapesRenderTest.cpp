/*
 * Draws shapes on the small offscreen screen and checks sampled colours against values worked out
 * by hand. The tests cover nine-slice sprites, colour and gradient layers, and clipping nodes,
 * alone and nested. Each builds its nodes, takes a shot and reads points well inside an area, so
 * that edge pixels do not matter. Tests that loop over cases remove their node before the next
 * round, because the scene lives on through the loop.
 */
#include <gtest/gtest.h>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

const Color3B kBlue{0, 0, 255}, kGreen{0, 255, 0}, kRed{255, 0, 0}, kWhite{255, 255, 255};

class ShapesRenderTest : public RenderTest {
protected:
    // The base SetUp has to come first: it starts the engine that the frame cache then loads the
    // atlas into.
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    }
};

// nine.png: 30 x 30, blue 10 x 10 corners, green edges, red centre.
TEST_F(ShapesRenderTest, NineSliceKeepsItsCorners) {
    // Both cases must give the same picture: a third of the 30 pixel image is 10, which is what
    // the explicit insets say.
    struct Case {
        const char* name;
        Rect insets;
    } cases[] = {{"default thirds", Rect()}, {"explicit", Rect(10, 10, 10, 10)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 60 x 40 scaled by 10: 600 x 400 points with its lower-left corner at (200, 800).
        RefPtr<Scale9Sprite> s = Scale9Sprite::create("nine.png", Size(60, 40), c.insets);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getContentSize(), Size(60, 40));
        s->setAnchorPoint({0, 0});
        s->setPosition(200, 800);
        s->setScale(10);
        scene->addChild(s);
        Shot shot = this->shot();
        // Corners keep their 10 x 10 size and are 100 x 100 points after scaling, so these four
        // points are their centres.
        for (Vec2 corner : {Vec2(250, 850), Vec2(750, 850), Vec2(250, 1150), Vec2(750, 1150)})
            EXPECT_TRUE(near(shot.at(corner.x, corner.y), kBlue)) << corner.x << "," << corner.y;
        EXPECT_TRUE(near(shot.at(350, 850), kGreen));  // bottom edge, just past the corner
        EXPECT_TRUE(near(shot.at(250, 1000), kGreen));  // left edge
        EXPECT_TRUE(near(shot.at(500, 1000), kRed));  // centre
        EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
        // Nine quads of four vertices each.
        EXPECT_EQ(FrameRenderer::lastFrameStats().vertices, 36);
        // Without this the next case would be drawn together with this sprite and the vertex count
        // would no longer be 36.
        s->removeFromParent();
    }
}

TEST_F(ShapesRenderTest, NineSliceSmallerThanItsCornersShrinksThem) {
    // Two corners of 10 do not fit into a width of 10, so each shrinks to 5 x 5. Scaled by 40 that
    // is 200 x 200 points, and the samples below sit in the middle of the four quarters.
    RefPtr<Scale9Sprite> s = Scale9Sprite::create("nine.png", Size(10, 10));
    s->setAnchorPoint({0, 0});
    s->setPosition(200, 800);
    s->setScale(40);  // 400 x 400 points, all corner
    scene->addChild(s);
    Shot shot = this->shot();
    for (Vec2 p : {Vec2(300, 900), Vec2(500, 900), Vec2(300, 1100), Vec2(500, 1100)})
        EXPECT_TRUE(near(shot.at(p.x, p.y), kBlue));
}

TEST_F(ShapesRenderTest, ColourLayerAndGradientTopToBottom) {
    RefPtr<LayerColor> c = LayerColor::create({255, 0, 0, 255}, 300, 300);
    c->setPosition(100, 100);
    scene->addChild(c);
    RefPtr<LayerGradient> g = LayerGradient::create({255, 255, 255, 255}, {0, 0, 0, 255});
    // The gradient covers y 1000 to 2000. At 1950 it is 95% of the way to white, about 242; at
    // 1050 it is 5%, about 13.
    g->changeWidthAndHeight(300, 1000);
    g->setPosition(700, 1000);
    scene->addChild(g);
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(250, 250), kRed));
    EXPECT_TRUE(near(shot.at(50, 50), Color3B::BLACK));
    EXPECT_GT(shot.at(850, 1950).r, 230);  // near the top: start colour
    EXPECT_LT(shot.at(850, 1050).r, 25);  // near the bottom: end colour
    EXPECT_NEAR(shot.at(850, 1500).r, 128, 12);
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);  // both on the white texture
}

TEST_F(ShapesRenderTest, ColourLayerIsTheWindowByDefaultAndHonoursOpacity) {
    RefPtr<LayerColor> c = LayerColor::create({0, 0, 255, 128});
    EXPECT_EQ(c->getContentSize(), Director::getInstance()->getWinSize());
    scene->addChild(c);
    // Opacity 128 over the black background gives 255 * 128 / 255 = 128 in blue.
    EXPECT_TRUE(near(shot().at(600, 1200), {0, 0, 128}, 3));
}

// A white screen, a clipping node with a dark veil (0, 0, 0, 200) inside, and a 300 x 300 window
// at (500, 1200) made of the round picture.
TEST_F(ShapesRenderTest, ClippingWindowDimsWhatIsOutsideOrInside) {
    // The veil leaves white at 255 - 200 = 55 where it shows. With threshold 1 the whole square of
    // the picture forms the window, transparent corners included; with 0.5 just the disc does, so
    // windowCorner changes sides in the last case.
    struct Case {
        const char* name;
        bool inverted;
        float threshold;
        Color3B centre, outside, windowCorner;
    } cases[] = {
        {"inverted dims outside", true, 1, kWhite, {55, 55, 55}, kWhite},
        {"plain dims inside", false, 1, {55, 55, 55}, kWhite, {55, 55, 55}},
        {"inverted with alpha threshold keeps the round shape", true, 0.5f, kWhite, {55, 55, 55}, {55, 55, 55}},
    };
    // Added before the clipping nodes so that it lies beneath the veil; it stays for all three
    // cases.
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Sprite> window = Sprite::createWithSpriteFrameName("round.png");
        window->setPosition(500, 1200);
        // The picture is 16 points wide, so this makes it 300.
        window->setScale(300.0f / 16.0f);
        RefPtr<ClippingNode> clip = ClippingNode::create(window);
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(LayerColor::create({0, 0, 0, 200}), 1);
        scene->addChild(clip);
        Shot shot = this->shot();
        EXPECT_TRUE(near(shot.at(500, 1200), c.centre, 10));
        EXPECT_TRUE(near(shot.at(100, 300), c.outside, 10));
        // The point is 135 from the centre on both axes: within the half side of 150, but about
        // 191 away along the diagonal, beyond the disc's radius of 150.
        EXPECT_TRUE(near(shot.at(365, 1065), c.windowCorner, 10));  // inside the square, outside the disc
        // A veil left behind would darken the next case a second time.
        clip->removeFromParent();
    }
}

TEST_F(ShapesRenderTest, NestedClippingShowsOnlyTheOverlap) {
    RefPtr<LayerColor> outerWindow = LayerColor::create({255, 255, 255, 255}, 400, 400);
    outerWindow->setPosition(100, 1000);  // x 100..500
    RefPtr<LayerColor> innerWindow = LayerColor::create({255, 255, 255, 255}, 400, 400);
    innerWindow->setPosition(300, 1000);  // x 300..700
    RefPtr<ClippingNode> outer = ClippingNode::create(outerWindow);
    RefPtr<ClippingNode> inner = ClippingNode::create(innerWindow);
    // Created without a size, the layer fills the window, so the clipping alone decides where
    // green appears: x 300 to 500.
    inner->addChild(LayerColor::create({0, 255, 0, 255}));
    outer->addChild(inner);
    scene->addChild(outer);
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(400, 1200), kGreen));  // in both
    EXPECT_TRUE(near(shot.at(200, 1200), Color3B::BLACK));  // outer only
    EXPECT_TRUE(near(shot.at(600, 1200), Color3B::BLACK));  // inner only
}

}  // namespace
