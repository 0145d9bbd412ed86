/*
 * Runs the demo scene in a headless engine with rendering on, and checks it by what a player would
 * see and do. Colours are read back from the drawn frame, and the menu and pages are worked with
 * simulated touches. Time moves only through advance(), so each page turn needs one before its
 * result is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/DemoScene.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/testing/Headless.h"
#include "engine/ui/Menu.h"
#include "engine/ui/PageView.h"

namespace ht = engine::testing;
using namespace engine;

namespace {

class DemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ht::HeadlessOptions o;
        // Needed for at() and the screenshot, which read drawn pixels.
        o.render = true;
        ht::start(o);
        scene = DemoScene::create();
        ASSERT_TRUE(scene);
        ht::runScene(scene);
        ht::advance(1.5);
    }
    void TearDown() override {
        // Lets go of the scene while the engine is still running.
        scene.reset();
        ht::stop();
    }
    // The colour drawn at a design point.
    Color3B at(float x, float y) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        // Draws a new frame, so the pixels show the current state.
        Director::getInstance()->drawScene();
        if (!FrameRenderer::readPixels(px, w, h)) return {};
        Size win = ht::windowSize();
        // Design points count upwards from the bottom and pixel rows downwards from the top. With
        // both heights at 100, y = 10 becomes row 89.
        int ix = static_cast<int>(x * w / win.width), iy = h - 1 - static_cast<int>(y * h / win.height);
        const uint8_t* p = &px[(static_cast<size_t>(iy) * w + ix) * 4];
        return {p[0], p[1], p[2]};
    }
    void tapItem(size_t index) {
        // A failed assert leaves only this helper; the test itself goes on.
        ASSERT_LT(index, scene->getMenu()->getChildrenCount());
        Node* item = scene->getMenu()->getChildren()[index];
        Vec2 c = item->convertToWorldSpace({item->getContentSize().width / 2, item->getContentSize().height / 2});
        ht::touchDown(c.x, c.y);
        ht::touchUp(c.x, c.y);
    }
    RefPtr<DemoScene> scene;
};

TEST_F(DemoSceneTest, DrawsItsSections) {
    std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/demo_scene.png";
    ASSERT_TRUE(ht::screenshot(shot));
    EXPECT_GT(FrameRenderer::lastFrameStats().drawCalls, 0);
    Size win = ht::windowSize();
    Color3B sky = at(10, win.height - 10);
    EXPECT_LT(std::max({sky.r, sky.g}), sky.b) << "the background is dark blue";
    // The first page's box, right of its caption: the blue tint of page one.
    ui::PageView* pages = scene->getPageView();
    ASSERT_NE(pages, nullptr);
    Vec2 box = pages->convertToWorldSpace({pages->getContentSize().width * 0.93f, pages->getContentSize().height * 0.3f});
    Color3B page = at(box.x, box.y);
    EXPECT_GT(page.b, page.r + 40) << int(page.r) << "," << int(page.g) << "," << int(page.b);
    ASSERT_EQ(scene->getMenu()->getChildrenCount(), 4u);
}

TEST_F(DemoSceneTest, ArrowsAndSwipesTurnThePagesWithAClick) {
    ui::PageView* pages = scene->getPageView();
    ASSERT_NE(pages, nullptr);
    // Empties the list of sounds, so that the check below sees just the click.
    ht::takePlayedSounds();
    tapItem(3);
    ht::advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{"sounds/effect_button.wav"});
    Vec2 mid = pages->convertToWorldSpace({pages->getContentSize().width / 2, pages->getContentSize().height / 2});
    ht::touchDown(mid.x, mid.y);
    // Five steps of 80 to the left make 400, with time passing between them as in a real swipe.
    for (int i = 1; i <= 5; ++i) {
        ht::touchMove(mid.x - 80.0f * i, mid.y);
        ht::advance(1.0 / 30);
    }
    ht::touchUp(mid.x - 400, mid.y);
    ht::advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // Item 0 turns back a page, as item 3 turned forward.
    tapItem(0);
    ht::advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

}  // namespace
