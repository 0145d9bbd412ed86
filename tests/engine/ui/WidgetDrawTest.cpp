/*
 * Checks clipping and scrolling by the colours that reach the frame. Each test builds widgets from
 * plain coloured layouts, calls draw() to render the scene and copy its pixels, then asks at() for
 * single points. at() reads the last copy, so draw() has to come first and again after every
 * change to the scene.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/testing/Headless.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

namespace ht = engine::testing;
using namespace engine;

namespace {

// Draws the running scene offscreen and answers the colour at a design point.
class WidgetDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ht::HeadlessOptions o;
        o.render = true;
        ht::start(o);
        // A fatal failure here makes the test framework skip the test body, so nothing is read
        // from a frame that could not be drawn; TearDown still runs.
        ASSERT_TRUE(FrameRenderer::isAttached()) << "no offscreen GL";
    }
    void TearDown() override { ht::stop(); }
    void draw() {
        Director::getInstance()->drawScene();
        ASSERT_TRUE(FrameRenderer::readPixels(pixels, width, height));
    }
    // Scales a design point to the pixel grid and flips y, since design y grows upwards while the
    // buffer is indexed from the top row: y = 0 gives the last row, height - 1. The point must lie
    // inside the window, below its full width and height, or the index leaves its row or the
    // buffer. Pixels are four bytes each, and the fourth is ignored.
    Color3B at(float x, float y) const {
        Director* d = Director::getInstance();
        int px = static_cast<int>(x * width / d->getWinSize().width);
        int py = height - 1 - static_cast<int>(y * height / d->getWinSize().height);
        const uint8_t* p = &pixels[(static_cast<size_t>(py) * width + px) * 4];
        return {p[0], p[1], p[2]};
    }
    static RefPtr<ui::Layout> solid(Color3B c, Rect r) {
        auto l = ui::Layout::create();
        l->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        l->setBackGroundColor(c);
        l->setPosition(r.origin);
        l->setContentSize(r.size);
        return l;
    }

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(WidgetDrawTest, ClippingCutsChildrenToTheLayout) {
    const Color3B green{0, 255, 0}, red{255, 0, 0};
    auto clip = solid(red, {500, 500, 200, 200});
    clip->setClippingEnabled(true);
    // The child covers 400..800 on both axes and its parent only 500..700, so a probe at 450 or
    // 750 hits the child but lies outside the clip. The second pair, without clipping, proves that
    // the child really reaches that far.
    clip->addChild(solid(green, {-100, -100, 400, 400}));
    ht::currentScene()->addChild(clip);
    auto open = solid(red, {500, 1000, 200, 200});
    open->addChild(solid(green, {-100, -100, 400, 400}));
    ht::currentScene()->addChild(open);
    draw();
    struct Probe {
        float x, y;
        bool green;
    } probes[] = {
        {600, 600, true},  {510, 510, true},  {690, 690, true},  // inside the clip
        {450, 600, false}, {750, 600, false}, {600, 450, false}, {600, 750, false},  // outside it
        {450, 1100, true}, {750, 1100, true},  // the unclipped twin spills over
    };
    for (const auto& p : probes) EXPECT_EQ(at(p.x, p.y) == green, p.green) << p.x << "," << p.y;
}

TEST_F(WidgetDrawTest, ScrollViewShowsTheTopOfItsContentAndItsBar) {
    auto view = ui::ScrollView::create();
    view->setContentSize({400, 400});
    view->setInnerContainerSize({400, 1200});
    view->setPosition(300, 300);
    // A white bar at full opacity mixes with nothing behind it, so its pixel can be compared
    // exactly.
    view->setScrollBarColor({255, 255, 255});
    view->setScrollBarOpacity(255);
    view->addChild(solid({0, 0, 255}, {0, 0, 400, 800}));  // the lower two thirds of the content
    view->addChild(solid({255, 255, 0}, {0, 800, 400, 400}));  // the top third
    ht::currentScene()->addChild(view);
    draw();
    EXPECT_EQ(at(400, 500), Color3B(255, 255, 0));
    EXPECT_NE(at(400, 250), Color3B(0, 0, 255)) << "content below the view is cut off";
    // The bar's rectangle is in the view's own coordinates, hence the view's position of 300 added
    // to both axes below.
    Rect bar = view->getScrollBarRect();
    EXPECT_EQ(at(300 + bar.getMidX(), 300 + bar.getMidY()), Color3B(255, 255, 255));
    // At the top the view shows content y 800..1200, the yellow part; at the bottom it shows
    // 0..400, which is blue. The same probe must therefore change colour after the second draw.
    view->jumpToBottom();
    draw();
    EXPECT_EQ(at(400, 500), Color3B(0, 0, 255));
}

}  // namespace
