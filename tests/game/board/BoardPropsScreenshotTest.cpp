/*
 * Draws a small board into an offscreen frame, fires a bomb or a lightning strike, and checks the
 * effect by reading pixels back. Each test samples the picture before the prop, advances the
 * engine clock to a moment when the effect is showing, saves a screenshot and samples again. The
 * comparisons are relative to the first sample, so the order of sample, prop, advance, sample
 * matters. Cell coordinates are turned into pixels from the same offsets that place the board.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "BoardLookSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/LayerColor.h"

namespace {

using engine::Color3B;

// Pictures of the props mid-effect, drawn for real offscreen.
class BoardPropsScreenshotTest : public BoardLookFixture {
protected:
    static constexpr float kCell = 150.0f;
    // Both the board's position and the pixel sampling use these values, so a change moves them
    // together.
    static constexpr float kLeft = 37.5f, kBottom = 300.0f;

    void SetUp() override { startEngine(true); }

    static engine::RefPtr<GridPanel> boardWithTiles() {
        // An opaque dark backdrop at order -10; its channels stay far below the limits that count
        // as a spark.
        scene()->addChild(engine::LayerColor::create(engine::Color4B(16, 22, 38, 255)).get(), -10);
        engine::RefPtr<GridPanel> board = makeBoard(7, 11, kCell);
        board->setPosition(kLeft, kBottom);
        // Each entry is level-column-row. Row 3 has tiles in columns 0, 2, 3 and 5 only.
        board->setBlockData(
            "3-0-0#5-1-0#2-2-0#7-3-0#4-4-0#9-5-0#6-6-0#"
            "1-0-1#8-1-1#4-2-1#2-3-1#10-4-1#3-5-1#5-6-1#"
            "6-0-2#2-1-2#11-2-2#5-3-2#1-4-2#7-5-2#12-6-2#"
            "4-0-3#3-2-3#6-3-3#8-5-3");
        engine::testing::advance(0.1);
        return board;
    }

    // The colour drawn at a design point.
    static Color3B at(engine::Vec2 p) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        engine::Director::getInstance()->drawScene();
        // A failed read gives black, which has brightness 0.
        if (!engine::FrameRenderer::readPixels(px, w, h)) return {0, 0, 0};
        const engine::Size win = engine::testing::windowSize();
        const int ix = static_cast<int>(p.x * w / win.width);
        // Pixel rows run from the top while design points run from the bottom, so y is flipped:
        // p.y = 0 gives row h - 1. The point must lie inside the window, as the index is not
        // clamped.
        const int iy = h - 1 - static_cast<int>(p.y * h / win.height);
        const uint8_t* c = &px[(static_cast<size_t>(iy) * w + ix) * 4];
        return {c[0], c[1], c[2]};
    }

    // Warm, light pixels (the blast's sparks) in the square of cells [x0, x1) x [y0, y1).
    static int sparkPixels(float x0, float y0, float x1, float y1) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        engine::Director::getInstance()->drawScene();
        if (!engine::FrameRenderer::readPixels(px, w, h)) return 0;
        const engine::Size win = engine::testing::windowSize();
        const auto column = [&](float cells) { return static_cast<int>((kLeft + cells * kCell) * w / win.width); };
        const auto row = [&](float cells) {
            return h - 1 - static_cast<int>((kBottom + cells * kCell) * h / win.height);
        };
        int n = 0;
        // The flip makes the upper edge y1 the smaller pixel row, so the loop starts there.
        for (int iy = row(y1); iy <= row(y0); ++iy) {
            for (int ix = column(x0); ix < column(x1); ++ix) {
                const uint8_t* c = &px[(static_cast<size_t>(iy) * w + ix) * 4];
                // The limit on blue is what keeps white and pale blue pixels out of the count.
                n += c[0] > 200 && c[1] > 180 && c[2] < 170 ? 1 : 0;
            }
        }
        return n;
    }

    // Whole numbers give a cell's centre; (1.5, 1.0) gives (337.5, 525), the border of columns 1
    // and 2 at mid-height of row 1.
    static engine::Vec2 cellPoint(float x, float y) {
        return {kLeft + (x + 0.5f) * kCell, kBottom + (y + 0.5f) * kCell};
    }
    static int brightness(Color3B c) { return c.r + c.g + c.b; }
    static std::string shot(const char* name) { return std::string(VANTOR_TEST_BINARY_DIR) + "/" + name; }
};

TEST_F(BoardPropsScreenshotTest, ABombMidBlast) {
    engine::RefPtr<GridPanel> board = boardWithTiles();
    // One cell to each side of the centre of cell (3, 3), which lies at 3.5.
    const int before = sparkPixels(2.5f, 2.5f, 4.5f, 4.5f);
    board->bombBlock(3, 3);
    engine::testing::advance(0.35);  // the blast spreads; the caught tiles start shrinking
    ASSERT_TRUE(engine::testing::screenshot(shot("board_bomb.png")));
    const int during = sparkPixels(2.5f, 2.5f, 4.5f, 4.5f);
    EXPECT_GT(during, before + 500) << before << " -> " << during;
    EXPECT_LT(tileAt(board, 3, 3)->getScale(), 1.0f);
    // A tile far from the blast is drawn as before.
    EXPECT_EQ(tileAt(board, 0, 0)->getState(), BLOCK_STATE_NORMAL);
}

TEST_F(BoardPropsScreenshotTest, ALightningStrikeAcrossARow) {
    engine::RefPtr<GridPanel> board = boardWithTiles();
    const int before = brightness(at(cellPoint(1.5f, 1.0f)));
    board->lightingShockBlock(1);
    engine::testing::advance(0.15);
    ASSERT_TRUE(engine::testing::screenshot(shot("board_lightning.png")));
    // The strike lies over the row between its tiles.
    EXPECT_GT(brightness(at(cellPoint(1.5f, 1.0f))), before + 60);
    // Now 0.45 s after the strike.
    engine::testing::advance(0.3);  // the tiles of the row flash
    ASSERT_TRUE(engine::testing::screenshot(shot("board_lightning_tiles.png")));
}

}  // namespace
