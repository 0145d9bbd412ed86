/*
 * Tests the panel that tunes the hue, saturation and value of the block colours. A slider or step
 * button changes a whole number from 0 to 1000, the panel stores it in GameData as a thousandth,
 * and the preview tiles are repainted from there. The tests follow that path by comparing slider,
 * label, profile and tiles after each action. The last test calls the colour function directly and
 * compares it with the colours of the game.
 */
#include "devtools/TestBlockPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ColorBlock.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/platform/Device.h"
#include "tests/game/devtools/SliderPanelTestSupport.h"
#include "widgets/GameLogic.h"
#include "widgets/KtShaderNode.h"

namespace ht = engine::testing;
using devtest::SliderPanelTest;

namespace {

const char* const kClick = "sounds/effect_button.wav";

// The profile value behind a row, which lets the tests loop over row numbers. The last row falls
// under `default`, as does a number that is no row.
float tuning(int row) {
    GameData* data = GameData::getInstance();
    switch (row) {
        case TestBlockPanel::kRowHStart: return data->getColorHStart();
        case TestBlockPanel::kRowHVar: return data->getColorHVar();
        case TestBlockPanel::kRowS: return data->getColorS();
        default: return data->getColorV();
    }
}

// The shader holds its colour as floats from 0 to 1, so the expected bytes are divided by 255.
// Alpha is not compared.
void expectFace(const ColorBlock* block, const engine::Color4B& expected) {
    const engine::Color4F& face = block->getShaderNode()->getMainColor();
    EXPECT_FLOAT_EQ(face.r, expected.r / 255.0f) << "level " << block->getBlockLevel();
    EXPECT_FLOAT_EQ(face.g, expected.g / 255.0f) << "level " << block->getBlockLevel();
    EXPECT_FLOAT_EQ(face.b, expected.b / 255.0f) << "level " << block->getBlockLevel();
}

// Every preview tile shows the colour of its level under the profile's tuning values.
void expectTilesFollowTheProfile(const TestBlockPanel& panel) {
    // Takes the values from the profile and not from the panel, so a panel that repaints without
    // storing, or stores without repainting, fails.
    GameData* data = GameData::getInstance();
    for (const engine::RefPtr<ColorBlock>& block : panel.getBlocks())
        expectFace(block.get(),
                   TestBlockPanel::tunedBlockColor(block->getBlockLevel(), data->getColorHStart(), data->getColorHVar(),
                                                   data->getColorS(), data->getColorV()));
}

// What one slider row must look like. `yFraction` is its height as a part of the window height.
struct RowCase {
    const char* name;
    float yFraction;
    int initial;  // the profile's default x 1000
    engine::Color3B progress;
};

// The index is the row number of the panel, and later tests use it to name their cases; keep the
// entries in the order of the kRow constants.
const RowCase kRows[] = {
    {"H start:", 0.94f, 244, {219, 50, 54}},
    {"H Var:", 0.86f, 610, {60, 186, 84}},
    {"S:", 0.78f, 600, {72, 133, 237}},
    {"V:", 0.70f, 900, {230, 230, 230}},
};

TEST_F(SliderPanelTest, TheBlockPanelShowsOneRowPerTuningValueStartingFromTheProfile) {
    const engine::Size win = uitest::winSize();
    engine::RefPtr<TestBlockPanel> panel = TestBlockPanel::create();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getBgType(), PANEL_BG_CORNER);
    ASSERT_NE(panel->getCloseBtn(), nullptr);
    EXPECT_EQ(panel->getCloseBtn()->getPosition(), engine::Vec2(0.95f * win.width, 0.95f * win.height));
    EXPECT_EQ(panel->getBgNode()->getContentSize(), win);
    ASSERT_EQ(panel->getRowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const RowCase& c = kRows[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel->getValue(i), c.initial);
        ColorSlider* slider = panel->getSlider(i);
        ASSERT_NE(slider, nullptr);
        // With a range of 1000 one step is a thousandth: 244 on the slider stands for 0.244 in the
        // profile.
        EXPECT_EQ(slider->getMaxPercent(), 1000);
        EXPECT_EQ(slider->getPercent(), c.initial);
        EXPECT_EQ(slider->getPosition(), engine::Vec2(0.45f * win.width, c.yFraction * win.height));
        EXPECT_EQ(slider->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_GT(slider->getContentSize().width, 0);
        EXPECT_EQ(slider->getBarRenderer()->getColor(), engine::Color3B(20, 20, 20));
        EXPECT_EQ(slider->getProgressBarRenderer()->getColor(), c.progress);
        EXPECT_EQ(slider->getSlidBallRenderer()->getColor(), engine::Color3B(45, 97, 200));

        const float halfWidth = slider->getContentSize().width / 2;
        // The ends of the bar. The step buttons sit right on them. The name ends 0.03 of the
        // window width before the left one, hence its anchor at 1, and the value starts as far
        // after the right one, with its anchor at 0.
        const float left = 0.45f * win.width - halfWidth, right = 0.45f * win.width + halfWidth;
        ASSERT_NE(panel->getNameLabel(i), nullptr);
        EXPECT_EQ(panel->getNameLabel(i)->getString(), c.name);
        EXPECT_EQ(panel->getNameLabel(i)->getAnchorPoint(), engine::Vec2(1.0f, 0.5f));
        EXPECT_FLOAT_EQ(panel->getNameLabel(i)->getPosition().x, left - 0.03f * win.width);
        ASSERT_NE(panel->getValueLabel(i), nullptr);
        EXPECT_EQ(panel->getValueLabel(i)->getString(), std::to_string(c.initial));
        EXPECT_EQ(panel->getValueLabel(i)->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
        EXPECT_FLOAT_EQ(panel->getValueLabel(i)->getPosition().x, right + 0.03f * win.width);

        ASSERT_NE(panel->getSubtractBtn(i), nullptr);
        ASSERT_NE(panel->getAddBtn(i), nullptr);
        // Both buttons carry the row number as their tag, which ties a press to its row.
        EXPECT_EQ(panel->getSubtractBtn(i)->getTag(), i);
        EXPECT_EQ(panel->getAddBtn(i)->getTag(), i);
        EXPECT_FLOAT_EQ(panel->getAddBtn(i)->getScale(), 0.8f);
        EXPECT_FLOAT_EQ(panel->getSubtractBtn(i)->getPosition().x, left);
        EXPECT_FLOAT_EQ(panel->getAddBtn(i)->getPosition().x, right);
    }
    // Row numbers outside 0 to 3 are answered with null or 0.
    EXPECT_EQ(panel->getSlider(4), nullptr);
    EXPECT_EQ(panel->getValue(-1), 0);
}

TEST_F(SliderPanelTest, TheBlockPreviewHoldsAllLevelsRowByRowFromTheBottomInTheTunedColours) {
    const engine::Size win = uitest::winSize();
    engine::RefPtr<TestBlockPanel> panel = TestBlockPanel::create();
    ASSERT_TRUE(panel);
    // Ten columns on a width of eleven cells leave half a cell free on each side: with a window
    // 1100 wide a cell is 100, the grid 1000 and each margin 50.
    const float cell = win.width / 11;
    EXPECT_FLOAT_EQ(panel->getCellSize(), cell);
    KtShaderNode* preview = panel->getPreviewNode();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getFragmentFile(), "shaders/grid_bg.frag");
    EXPECT_FLOAT_EQ(preview->getContentSize().width, 10 * cell);
    EXPECT_FLOAT_EQ(preview->getContentSize().height, 12 * cell);
    EXPECT_FLOAT_EQ(preview->getPosition().x, win.width / 2);
    // The node is placed by its centre. Half of the 12 rows is 6 cells, and the other half cell is
    // the margin below the grid.
    EXPECT_FLOAT_EQ(preview->getPosition().y, 0.5f * cell + 6 * cell);
    EXPECT_FLOAT_EQ(preview->getExtraData()[0], 10.0f);
    const engine::Color4B main = ColorThemeData::getInstance()->getMainColor();
    EXPECT_FLOAT_EQ(preview->getMainColor().g, main.g / 255.0f);

    const std::vector<engine::RefPtr<ColorBlock>>& blocks = panel->getBlocks();
    ASSERT_EQ(blocks.size(), 120u);
    struct Cell {
        int column, row;
    };
    // The corners of the first row, the start of the second, one cell inside and the very last.
    // The level is 1 + 10 * row + column, so column 4 in row 7 holds level 75 and the last cell
    // level 120.
    for (Cell c : {Cell{0, 0}, Cell{9, 0}, Cell{0, 1}, Cell{4, 7}, Cell{9, 11}}) {
        const ColorBlock* block = blocks[c.row * 10 + c.column].get();
        EXPECT_EQ(block->getParent(), preview);
        EXPECT_EQ(block->getBlockLevel(), 1 + 10 * c.row + c.column);
        EXPECT_FLOAT_EQ(block->getBlockWidth(), cell);
        EXPECT_TRUE(block->getUseShader());
        // A tile is placed by its centre, so column 4 lies 4.5 cells from the left edge of the
        // grid.
        EXPECT_FLOAT_EQ(block->getPosition().x, (c.column + 0.5f) * cell);
        EXPECT_FLOAT_EQ(block->getPosition().y, (c.row + 0.5f) * cell);
    }
    expectTilesFollowTheProfile(*panel);
}

TEST_F(SliderPanelTest, DraggingABlockSliderTunesItsValueAndRepaintsTheTiles) {
    engine::RefPtr<TestBlockPanel> panel = TestBlockPanel::create();
    open(panel.get());
    struct DragCase {
        int row;
        int to;
    };
    // Row 0 comes twice, to show that a value which was already tuned can be tuned again.
    for (DragCase c : {DragCase{0, 500}, DragCase{1, 100}, DragCase{2, 950}, DragCase{3, 400}, DragCase{0, 20}}) {
        SCOPED_TRACE(kRows[c.row].name);
        // A copy, not a reference: the repaint would change a reference along with the tile, and
        // the comparison at the end would say nothing.
        const engine::Color4F before = panel->getBlocks()[37]->getShaderNode()->getMainColor();
        // Watches the next row as a neighbour that must stay as it is; the remainder takes row 3
        // back to row 0.
        const float untouched = tuning((c.row + 1) % 4);
        devtest::dragSlider(panel->getSlider(c.row), c.to);
        EXPECT_EQ(panel->getSlider(c.row)->getPercent(), c.to);
        EXPECT_EQ(panel->getValue(c.row), c.to);
        EXPECT_EQ(panel->getValueLabel(c.row)->getString(), std::to_string(c.to));
        EXPECT_FLOAT_EQ(tuning(c.row), c.to / 1000.0f);
        EXPECT_FLOAT_EQ(tuning((c.row + 1) % 4), untouched);
        expectTilesFollowTheProfile(*panel);
        EXPECT_FALSE(panel->getBlocks()[37]->getShaderNode()->getMainColor() == before);
    }
    // Dragging makes no sound; only the buttons click.
    EXPECT_TRUE(ht::takePlayedSounds().empty());
}

TEST_F(SliderPanelTest, TheBlockStepButtonsMoveOneValueWithinTheRangeAndClick) {
    engine::RefPtr<TestBlockPanel> panel = TestBlockPanel::create();
    open(panel.get());
    // Leaves both values one step from an end, so the first press below reaches the end and the
    // second one tries to pass it.
    devtest::dragSlider(panel->getSlider(TestBlockPanel::kRowS), 999);
    devtest::dragSlider(panel->getSlider(TestBlockPanel::kRowV), 1);
    struct StepCase {
        int row;
        bool add;
        int expected;
    };
    // The steps build on each other, so their order matters. S goes from 999 to 1000 and stays
    // there; V goes from 1 to 0, stays, and then comes back to 1.
    const StepCase steps[] = {
        {TestBlockPanel::kRowHStart, true, 245}, {TestBlockPanel::kRowHStart, true, 246},
        {TestBlockPanel::kRowHVar, false, 609},  {TestBlockPanel::kRowS, true, 1000},
        {TestBlockPanel::kRowS, true, 1000},     {TestBlockPanel::kRowV, false, 0},
        {TestBlockPanel::kRowV, false, 0},       {TestBlockPanel::kRowV, true, 1},
    };
    for (const StepCase& c : steps) {
        SCOPED_TRACE(std::string(kRows[c.row].name) + (c.add ? " +" : " -"));
        devtest::press(c.add ? panel->getAddBtn(c.row) : panel->getSubtractBtn(c.row));
        EXPECT_EQ(panel->getValue(c.row), c.expected);
        EXPECT_EQ(panel->getSlider(c.row)->getPercent(), c.expected);
        EXPECT_EQ(panel->getValueLabel(c.row)->getString(), std::to_string(c.expected));
        EXPECT_FLOAT_EQ(tuning(c.row), c.expected / 1000.0f);
        // Exactly one click for each press, even where the value is at its end and cannot move.
        // Taking the sounds also empties the list for the next step.
        EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
    }
    expectTilesFollowTheProfile(*panel);
}

TEST_F(SliderPanelTest, OnlyValueChangesOfASliderReachTheProfile) {
    engine::RefPtr<TestBlockPanel> panel = TestBlockPanel::create();
    open(panel.get());
    ColorSlider* slider = panel->getSlider(TestBlockPanel::kRowHVar);
    ASSERT_NE(slider, nullptr);
    slider->setPercent(123);  // as a drag would leave it, before its event
    using Event = engine::ui::Slider::EventType;
    // Pressing, releasing or cancelling must not store anything: the slider stands at 123, but
    // panel and profile keep 610.
    for (Event e : {Event::ON_SLIDEBALL_DOWN, Event::ON_SLIDEBALL_UP, Event::ON_SLIDEBALL_CANCEL}) {
        panel->onSliderChanged(slider, e);
        EXPECT_EQ(panel->getValue(TestBlockPanel::kRowHVar), 610);
        EXPECT_FLOAT_EQ(GameData::getInstance()->getColorHVar(), 0.61f);
    }
    // Calls without a sender have no row to work on and must leave the values alone.
    panel->onSliderChanged(nullptr, Event::ON_PERCENTAGE_CHANGED);
    panel->onAdd(nullptr);
    EXPECT_EQ(panel->getValue(TestBlockPanel::kRowHVar), 610);
    // The same slider at the same position; only this event makes the panel read its 123 and store
    // 0.123.
    panel->onSliderChanged(slider, Event::ON_PERCENTAGE_CHANGED);
    EXPECT_EQ(panel->getValue(TestBlockPanel::kRowHVar), 123);
    EXPECT_FLOAT_EQ(GameData::getInstance()->getColorHVar(), 0.123f);
}

// In both looks of the device (high contrast off and on), as the tuner shows either.
TEST(TunedBlockColor, TheGamesOwnValuesGiveTheGamesTileColours) {
    // The setting belongs to the device and not to a panel, so it is switched for each round and
    // put back at the end.
    for (bool highContrast : {false, true}) {
        SCOPED_TRACE(highContrast ? "high contrast" : "default look");
        engine::Device::setHighContrast(highContrast);
        for (int level : {1, 2, 3, 10, 57, 120}) {
            SCOPED_TRACE(level);
            engine::Color4B game;
            // The colour comes back through the pointer.
            GameLogic::getBlockColor(level, &game);
            // The game's hue step is the golden ratio, which per mille sliders can only come near.
            EXPECT_EQ(TestBlockPanel::tunedBlockColor(level, 0.244, 0.618033988749895, 0.698, 0.778), game);
        }
        // A value of 0 is black whatever the hue and saturation, and alpha stays at 255.
        EXPECT_EQ(TestBlockPanel::tunedBlockColor(7, 0.5f, 0.25f, 1.0f, 0.0f), engine::Color4B(0, 0, 0, 255));
        // Hue start 0 and step 0.5: odd levels land on cyan, even ones on red. Red carries white digits
        // as it is; with high contrast cyan and white are darkened for them, keeping their hue (and
        // white its greyness); by default they stay as the values give them.
        EXPECT_EQ(TestBlockPanel::tunedBlockColor(2, 0.0f, 0.5f, 1.0f, 1.0f), engine::Color4B(255, 0, 0, 255));
        const engine::Color4B cyan = TestBlockPanel::tunedBlockColor(1, 0.0f, 0.5f, 1.0f, 1.0f);
        // Without saturation the hue has no effect, so full value gives white.
        const engine::Color4B grey = TestBlockPanel::tunedBlockColor(1, 0.0f, 0.0f, 0.0f, 1.0f);
        if (!highContrast) {
            EXPECT_EQ(cyan, engine::Color4B(0, 255, 255, 255));
            EXPECT_EQ(grey, engine::Color4B(255, 255, 255, 255));
            continue;
        }
        for (engine::Color4B light : {cyan, grey}) {
            // The digits are white, so a light tile has to be darkened until its contrast with
            // white is at least 3.
            EXPECT_GE(engine::contrastRatio(light.rgb(), engine::Color3B::WHITE), 3.0);
            // Green and blue must be darkened alike. With red at 0 that keeps the cyan hue, and
            // with red equal to green the former white stays grey.
            EXPECT_EQ(light.g, light.b);
        }
        EXPECT_EQ(cyan.r, 0);
        EXPECT_EQ(grey.r, grey.g);
    }
    // Later tests in the same process would otherwise run with the high contrast look.
    engine::Device::setHighContrast(false);
}

}  // namespace
