/*
 * Drives the colour tuner panel as a player would, by dragging sliders and pressing step and close
 * buttons, and checks what reaches the screen and the shared theme data. Colour flows in one
 * circle: a new panel reads its three channels from the ColorThemeData singleton, and each change
 * writes a custom colour back, which the preview and background then show. Because the theme
 * outlives a panel, a test that needs known starting values must set them before it creates one.
 * expectThemeFollowsThePanel holds the rule that ties these together, and the drag and step tests
 * apply it after each single input.
 */
#include "devtools/TestColorThemePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ColorThemeData.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/game/devtools/SliderPanelTestSupport.h"
#include "widgets/KtShaderNode.h"

namespace ht = engine::testing;
using devtest::SliderPanelTest;

namespace {

// ASSERT_NE ends only this helper, so a null node is reported without being dereferenced and the
// calling test goes on. Bytes are scaled to the shader's 0 to 1 range: a channel of 51 must arrive
// as 0.2.
void expectShaderColour(const KtShaderNode* node, const engine::Color4B& expected) {
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getMainColor().r, expected.r / 255.0f);
    EXPECT_FLOAT_EQ(node->getMainColor().g, expected.g / 255.0f);
    EXPECT_FLOAT_EQ(node->getMainColor().b, expected.b / 255.0f);
    EXPECT_FLOAT_EQ(node->getMainColor().a, expected.a / 255.0f);
}

// The theme's colour is the panel's three values, and the preview and the background show it.
void expectThemeFollowsThePanel(const TestColorThemePanel& panel) {
    ColorThemeData* theme = ColorThemeData::getInstance();
    // Alpha is fixed at 255, since the panel has sliders for red, green and blue only.
    const engine::Color4B expected(static_cast<uint8_t>(panel.getRedValue()),
                                   static_cast<uint8_t>(panel.getGreenValue()),
                                   static_cast<uint8_t>(panel.getBlueValue()), 255);
    EXPECT_EQ(theme->getThemeIndex(), ColorThemeData::CUSTOM_THEME);
    EXPECT_EQ(theme->getMainColor(), expected);
    EXPECT_EQ(theme->getDarkColor(), ColorThemeData::deriveDarkColor(expected));
    expectShaderColour(panel.getPreviewNode(), expected);
    // The cast gives null if the background is not a shader node, and the helper then reports that
    // as a failure.
    expectShaderColour(dynamic_cast<const KtShaderNode*>(panel.getBgNode()), expected);
}

TEST_F(SliderPanelTest, TheThemePanelStartsFromTheThemesMainColourOverASmallBoard) {
    const engine::Size win = uitest::winSize();
    ColorThemeData* theme = ColorThemeData::getInstance();
    theme->setThemeIndex(3);
    // Copied before the panel exists, so the later checks compare with the theme as it was, even
    // if building the panel had altered it.
    const engine::Color4B main = theme->getMainColor();
    engine::RefPtr<TestColorThemePanel> panel = TestColorThemePanel::create();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getBgType(), PANEL_BG_GLOW);
    ASSERT_NE(panel->getCloseBtn(), nullptr);
    EXPECT_EQ(panel->getCloseBtn()->getPosition(), engine::Vec2(0.95f * win.width, 0.95f * win.height));
    // Building the panel chooses nothing.
    EXPECT_EQ(theme->getThemeIndex(), 3);

    struct RowCase {
        const char* name;
        float yFraction;
        int value;
        engine::Color3B progress;
    };
    const RowCase rows[] = {{"R:", 0.94f, main.r, {219, 50, 54}},
                            {"G:", 0.85f, main.g, {60, 186, 84}},
                            {"B:", 0.76f, main.b, {72, 133, 237}}};
    // Stops the test here if rows are lacking, because the loop indexes rows 0 to 2 without
    // further checks.
    ASSERT_EQ(panel->getRowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(panel->getNameLabel(i)->getString(), rows[i].name);
        EXPECT_EQ(panel->getValue(i), rows[i].value);
        EXPECT_EQ(panel->getValueLabel(i)->getString(), std::to_string(rows[i].value));
        ColorSlider* slider = panel->getSlider(i);
        ASSERT_NE(slider, nullptr);
        // With a maximum of 255 the slider's percent is the channel value itself, so no scaling
        // stands between the two.
        EXPECT_EQ(slider->getMaxPercent(), 255);
        EXPECT_EQ(slider->getPercent(), rows[i].value);
        EXPECT_EQ(slider->getPosition(), engine::Vec2(0.45f * win.width, rows[i].yFraction * win.height));
        EXPECT_EQ(slider->getProgressBarRenderer()->getColor(), rows[i].progress);
    }

    const float cell = 0.125f * win.width;
    KtShaderNode* preview = panel->getPreviewNode();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getFragmentFile(), "shaders/grid_bg.frag");
    EXPECT_FLOAT_EQ(preview->getContentSize().width, 7 * cell);
    EXPECT_FLOAT_EQ(preview->getContentSize().height, 9 * cell);
    EXPECT_FLOAT_EQ(preview->getPosition().x, win.width / 2);
    // Adds up to 5 cells, which is 0.625 of the window's width, not of its height. In a window 640
    // wide a cell is 80 and the preview's y is 400.
    EXPECT_FLOAT_EQ(preview->getPosition().y, 0.5f * cell + 4.5f * cell);
    // The extra data the tuner gives its preview, (10, 0, 0, 0), though it is seven cells wide.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(preview->getExtraData()[i], i == 0 ? 10.0f : 0.0f) << i;
    expectShaderColour(preview, main);
}

TEST_F(SliderPanelTest, DraggingAChannelChoosesTheCustomColourAndRepaintsThePanel) {
    engine::RefPtr<TestColorThemePanel> panel = TestColorThemePanel::create();
    open(panel.get());
    struct DragCase {
        int row;
        int to;
    };
    // Red is dragged twice, so its last value must replace the first while green and blue keep
    // theirs: 200 gives way to 90 and the end colour is (90, 40, 128).
    for (DragCase c : {DragCase{0, 200}, DragCase{1, 40}, DragCase{2, 128}, DragCase{0, 90}}) {
        SCOPED_TRACE(c.row);
        devtest::dragSlider(panel->getSlider(c.row), c.to);
        EXPECT_EQ(panel->getValue(c.row), c.to);
        EXPECT_EQ(panel->getValueLabel(c.row)->getString(), std::to_string(c.to));
        expectThemeFollowsThePanel(*panel);
    }
    EXPECT_EQ(ColorThemeData::getInstance()->getMainColor(), engine::Color4B(90, 40, 128, 255));
}

TEST_F(SliderPanelTest, TheThemeStepButtonsMoveAChannelByOneWithinZeroTo255) {
    // Red and green start one step from their limits, so the first press reaches the limit and the
    // second must stay there: 254, 255, 255 and 1, 0, 0. Blue starts in the middle to show plain
    // steps both ways.
    ColorThemeData::getInstance()->setMainColor(254, 1, 100, 255);
    engine::RefPtr<TestColorThemePanel> panel = TestColorThemePanel::create();
    open(panel.get());
    struct StepCase {
        int row;
        bool add;
        int expected;
    };
    const StepCase steps[] = {{0, true, 255}, {0, true, 255},  {1, false, 0}, {1, false, 0},
                              {2, true, 101}, {2, false, 100}, {2, false, 99}};
    for (const StepCase& c : steps) {
        SCOPED_TRACE(std::to_string(c.row) + (c.add ? " +" : " -"));
        devtest::press(c.add ? panel->getAddBtn(c.row) : panel->getSubtractBtn(c.row));
        EXPECT_EQ(panel->getValue(c.row), c.expected);
        EXPECT_EQ(panel->getSlider(c.row)->getPercent(), c.expected);
        // Taking the sounds after each press ties one click to one press, and a press at the limit
        // still clicks.
        EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{"sounds/effect_button.wav"});
        expectThemeFollowsThePanel(*panel);
    }
}

TEST_F(SliderPanelTest, TheCloseButtonTakesAToolPanelAway) {
    // The reference keeps the panel alive after it leaves the scene, so the last check can still
    // ask about it.
    engine::RefPtr<TestColorThemePanel> panel = TestColorThemePanel::create();
    open(panel.get());
    ASSERT_TRUE(uitest::inScene(panel.get()));
    devtest::press(panel->getCloseBtn());
    ht::advance(0.3);
    EXPECT_FALSE(uitest::inScene(panel.get()));
}

TEST_F(SliderPanelTest, MissingButtonPicturesLeaveRowsWithoutButtonsAndALogLine) {
    // The atlas must be loaded before the frame is removed; loading it afterwards would bring the
    // picture back.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(TestSliderPanel::kAtlas);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("icon_add.png");
    // Capturing has to start before create, as the line is logged while the rows are being built.
    uitest::LogCapture log;
    engine::RefPtr<TestColorThemePanel> panel = TestColorThemePanel::create();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(log.contains("no step button"));
    open(panel.get());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->getAddBtn(i), nullptr);
        ASSERT_NE(panel->getSubtractBtn(i), nullptr);
    }
    // A row that lacks its add button must still work through the other one, so the theme's red
    // has to match the panel's after the press.
    devtest::press(panel->getSubtractBtn(0));
    EXPECT_EQ(ColorThemeData::getInstance()->getMainColor().r, panel->getRedValue());
}

}  // namespace
