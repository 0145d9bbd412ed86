#include <cstdlib>
#include <string>
#include <vector>

#include "BoardLookSupport.h"
#include "board/BlockMergeEffect.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/LayerColor.h"

namespace {

using engine::Color3B;

class BoardScreenshotTest : public BoardLookFixture {
protected:
    static constexpr float kCell = 150.0f;
    static constexpr float kLeft = 37.5f, kBottom = 300.0f;

    void SetUp() override { startEngine(true); }

    // The colour drawn at a design point.
    static Color3B at(engine::Vec2 p) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        engine::Director::getInstance()->drawScene();
        if (!engine::FrameRenderer::readPixels(px, w, h)) return {0, 0, 0};
        const engine::Size win = engine::testing::windowSize();
        const int ix = static_cast<int>(p.x * w / win.width);
        const int iy = h - 1 - static_cast<int>(p.y * h / win.height);
        const uint8_t* c = &px[(static_cast<size_t>(iy) * w + ix) * 4];
        return {c[0], c[1], c[2]};
    }

    // A point of cell (x, y) on the screen, `dx` cells right of its centre.
    static engine::Vec2 cellPoint(int x, int y, float dx = 0.0f) {
        return {kLeft + (x + 0.5f + dx) * kCell, kBottom + (y + 0.5f) * kCell};
    }

    static bool near(Color3B a, Color3B b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    static bool anyStreak(const GridPanel* board) {
        for (const ColorBlock* tile : board->getBlocks()) {
            for (const engine::Node* child : tile->getChildren()) {
                if (dynamic_cast<const BlockMergeEffect*>(child)) return true;
            }
        }
        return false;
    }

    static std::string shot(const char* name) { return std::string(VANTOR_TEST_BINARY_DIR) + "/" + name; }
};

// A board in the middle of a game: tiles from 2 to 16K and the infinity tile; a dropped 2 sets off
// three merges in a row (columns 4-6), with its streaks and combo labels; then a piece falls into
// column 2 with its tail and column highlight.
TEST_F(BoardScreenshotTest, ABoardMidGame) {
    scene()->addChild(engine::LayerColor::create(engine::Color4B(16, 22, 38, 255)).get(), -10);
    engine::RefPtr<GridPanel> board = makeBoard(7, 11, kCell);
    board->setPosition(kLeft, kBottom);
    stack(board, 0, {14, 110, 6});
    stack(board, 1, {11, 5, 20, 1});
    stack(board, 2, {8, 12, 3});
    stack(board, 3, {13, 5, 9, 4});
    stack(board, 5, {2, 1, 1});
    stack(board, 4, {3, 2});
    stack(board, 6, {3});
    ASSERT_EQ(board->getBlocks().size(), 20u);
    engine::testing::advance(0.5);

    // Tiles are drawn in their level's colour, the background in the theme's.
    const Color3B eight = at(cellPoint(2, 0, -0.3f));
    const engine::Color4B expected = tileAt(board, 2, 0)->getBlockColor();
    EXPECT_TRUE(near(eight, Color3B(expected.r * 0.97f, expected.g * 0.97f, expected.b * 0.97f), 14))
        << int(eight.r) << "," << int(eight.g) << "," << int(eight.b);
    const Color3B well = at(cellPoint(4, 6));
    EXPECT_GT(well.b, well.r);  // the blue theme
    EXPECT_LT(well.b, 200);  // darkened

    board->fallABlockGroup(single(1), 5);
    // The second merge's streaks, half way.
    int frames = 0;
    while (frames++ < 300 && !(board->getMergeCount() == 1 && anyStreak(board))) loopStep(board);
    ASSERT_EQ(board->getMergeCount(), 1);
    engine::testing::advance(0.1);
    ASSERT_TRUE(engine::testing::screenshot(shot("board_merge_streak.png")));

    // Both combo labels up, and a new piece on its way.
    frames = 0;
    while (frames++ < 300 && board->getMergeCount() < 3) loopStep(board);
    ASSERT_EQ(board->getMergeCount(), 3);
    EXPECT_EQ(comboLabels(board).size(), 2u);
    board->fallABlockGroup(vertical(7, 10), 2);
    engine::testing::advance(0.3);
    ASSERT_TRUE(engine::testing::screenshot(shot("board_combo_and_fall.png")));
    EXPECT_EQ(board->getColumnHighlights().size(), 1u);

    settle(board);
    engine::testing::advance(1.2);
    EXPECT_TRUE(comboLabels(board).empty());
    ASSERT_TRUE(engine::testing::screenshot(shot("board_at_rest.png")));
    // The merged 16 sits in column 5 at the bottom, drawn in its colour.
    const ColorBlock* sixteen = tileAt(board, 5, 0);
    ASSERT_TRUE(sixteen);
    EXPECT_EQ(sixteen->getBlockLevel(), 4);
    const engine::Color4B c = sixteen->getBlockColor();
    EXPECT_TRUE(near(at(cellPoint(5, 0, -0.3f)), Color3B(c.r * 0.97f, c.g * 0.97f, c.b * 0.97f), 14));
}

}  // namespace
