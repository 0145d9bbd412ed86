#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/ColorBlock.h"
#include "data/ColorThemeData.h"
#include "devtools/TestBlockPanel.h"
#include "devtools/TestColorThemePanel.h"
#include "devtools/TestScene.h"
#include "tests/game/devtools/SliderPanelTestSupport.h"
#include "widgets/KtShaderSprite.h"

namespace ht = engine::testing;

namespace {

std::string shot(const std::string& name) { return std::string(VANTOR_TEST_BINARY_DIR) + "/" + name; }

class DevToolsPictureTest : public devtest::SliderPanelTest {
protected:
    void SetUp() override { startScene(true); }
    // A point a quarter cell in from a tile's lower left corner: its square, clear of its label.
    engine::Vec2 tileFace(const ColorBlock* block) {
        const float w = block->getBlockWidth();
        return block->convertToWorldSpace({-0.3f * w, -0.3f * w});
    }
    void expectNear(engine::Color3B got, engine::Color3B want, int tolerance) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }
};

TEST_F(DevToolsPictureTest, TheBlockPanelPaintsItsTilesInTheTunedColours) {
    engine::RefPtr<TestBlockPanel> panel = TestBlockPanel::create();
    open(panel.get());
    ASSERT_TRUE(ht::screenshot(shot("devtools_block_panel.png")));
    const ColorBlock* block = panel->getBlocks()[23].get();
    const engine::Vec2 p = tileFace(block);
    // The tile's square is shaded a little towards its edges.
    expectNear(at(p.x, p.y), TestBlockPanel::tunedBlockColor(24, 0.244f, 0.61f, 0.6f, 0.9f).rgb(), 24);

    // Full saturation at hue start 0 with a step of a half: level 24 turns pure red.
    devtest::dragSlider(panel->getSlider(TestBlockPanel::kRowHStart), 0);
    devtest::dragSlider(panel->getSlider(TestBlockPanel::kRowHVar), 500);
    devtest::dragSlider(panel->getSlider(TestBlockPanel::kRowS), 1000);
    devtest::dragSlider(panel->getSlider(TestBlockPanel::kRowV), 1000);
    ht::advance(0.1);
    ASSERT_TRUE(ht::screenshot(shot("devtools_block_panel_tuned.png")));
    const engine::Color3B red = at(p.x, p.y);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(std::max(red.g, red.b), 30);
}

TEST_F(DevToolsPictureTest, TheThemePanelShowsTheChosenColour) {
    engine::RefPtr<TestColorThemePanel> panel = TestColorThemePanel::create();
    open(panel.get());
    ASSERT_TRUE(ht::screenshot(shot("devtools_theme_panel.png")));
    devtest::dragSlider(panel->getSlider(TestColorThemePanel::kRowRed), 240);
    devtest::dragSlider(panel->getSlider(TestColorThemePanel::kRowGreen), 120);
    devtest::dragSlider(panel->getSlider(TestColorThemePanel::kRowBlue), 20);
    ht::advance(0.1);
    ASSERT_TRUE(ht::screenshot(shot("devtools_theme_panel_orange.png")));
    // The board's base, left of its first column of wells, is a darker shade of the colour: red
    // above green above blue.
    const engine::Size board = panel->getPreviewNode()->getContentSize();
    const engine::Vec2 corner = panel->getPreviewNode()->convertToWorldSpace({4, board.height / 2});
    const engine::Color3B base = at(corner.x, corner.y);
    EXPECT_GT(base.r, base.g);
    EXPECT_GT(base.g, base.b);
}

TEST_F(DevToolsPictureTest, TheTestSceneDrawsTheSwapTile) {
    engine::RefPtr<TestScene> scene = TestScene::create();
    ASSERT_TRUE(scene);
    ht::runScene(scene.get());
    ht::advance(0.1);
    ASSERT_TRUE(ht::screenshot(shot("devtools_test_scene.png")));
    const engine::Vec2 p = scene->getShaderSprite()->getPosition();
    const engine::Color3B centre = at(p.x, p.y);
    // The red tile on the black scene.
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.r, centre.g + 60);
}

}  // namespace
