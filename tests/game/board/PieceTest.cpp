/*
 * Checks how a piece gets its levels, how its tiles sit in its small grid, and how turning,
 * copying and clearing change them. The level tests drive the generator with a fixed seed or call
 * its draw-to-level mapping directly, so their results repeat from run to run. The other tests
 * mostly build a piece by hand, change it, then read it back through two helpers: one turns the
 * tile list into plain values, the other compares node positions with grid cells. Grid coordinates
 * and positions are checked apart because a tile can hold the right cell and still be drawn
 * elsewhere.
 */
#include <cstdlib>
#include <set>

#include "BoardTestSupport.h"
#include "board/BlockGroupManager.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "kit/KtTools.h"

namespace {

using PieceTest = BoardFixture;

struct Arrangement {
    int level, x, y;
    bool operator==(const Arrangement& o) const { return level == o.level && x == o.x && y == o.y; }
};

// Keeps the order of the piece's tile list, so comparing two results also checks which tile comes
// first, not just which cells are filled.
std::vector<Arrangement> arrangement(const BlockGroup* g) {
    std::vector<Arrangement> out;
    for (const ColorBlock* b : g->getBlockList()) out.push_back({b->getBlockLevel(), b->getGridX(), b->getGridY()});
    return out;
}

// A tile's position is its centre, in the piece's own coordinates: with cells 40 wide, column 1 is
// centred at (1 + 0.5) * 40 = 60.
void expectAtCellCentres(const BlockGroup* g) {
    float w = g->getGridWidth();
    for (const ColorBlock* b : g->getBlockList()) {
        EXPECT_FLOAT_EQ(b->getPositionX(), (b->getGridX() + 0.5f) * w);
        EXPECT_FLOAT_EQ(b->getPositionY(), (b->getGridY() + 0.5f) * w);
        EXPECT_EQ(b->getParent(), g);
    }
}

TEST_F(PieceTest, GeneratorStaysInTheLevelRangeOfTheMaximumLevel) {
    struct Case {
        int maxLevel, low, high;  // levels low .. high inclusive, every one of them drawn
    };
    const Case cases[] = {{2, 1, 2}, {3, 1, 2}, {5, 1, 4}, {9, 2, 8}, {10, 2, 9}, {20, 10, 19}, {40, 26, 39}};
    engine::seedRandom(12345);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        record()->resetLevelData();
        record()->setMaxBlockLevel(c.maxLevel);
        std::set<int> seen;
        // The widest range here, 26 to 39, has 14 levels, so 4000 draws give about 285 of each; a
        // level that never turns up points to the range, not to chance.
        for (int i = 0; i < 4000; ++i) {
            int level = BlockGroupManager::getInstance()->randomNum();
            ASSERT_GE(level, c.low);
            ASSERT_LE(level, c.high);
            seen.insert(level);
        }
        // With both bounds asserted on each draw, the number of distinct levels is enough to show
        // there are no gaps: 10 to 19 needs 10 of them.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1));
    }
}

TEST_F(PieceTest, DrawsAreScaledInSinglePrecision) {
    struct Case {
        int maxLevel, draw, level;
    };
    // The remainder picks a step above the lowest level of the range. For maximum 20 the range
    // starts at 10, so remainder 0 gives 10; for maximum 7 it starts at 1, so remainder 3 gives 4.
    const Case cases[] = {
        {2, 0, 1},  // r = 0
        {2, 2147483, 1},  // just under 1/1000 of the range: r = 0
        {2, 2147484, 2},  // r = 1
        {20, 1073741824, 10},  // r = 500, 500 mod 10 = 0
        {7, 2147483520, 4},  // the largest float below 2^31: r = 999, 999 mod 6 = 3
        {7, 2147483647, 5},  // rounds up to 2^31 as a float: r = 1000, 1000 mod 6 = 4
        {10, 2147483647, 2},  // r = 1000, 1000 mod 8 = 0
        {-50, 1073741824, 1},  // a nonsense stored level still gives a valid tile
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockGroupManager::levelForDraw(c.maxLevel, c.draw), c.level) << c.maxLevel << " " << c.draw;
    }
}

TEST_F(PieceTest, NewPieceIsAPairDrawnLeftThenRight) {
    record()->setMaxBlockLevel(20);
    engine::seedRandom(777);
    // These two draws predict the piece: the first belongs to the left tile and the second to the
    // right. Seeding again with the same number replays them, so the test fails if creating a
    // piece takes another random number before or between them.
    int a = BlockGroupManager::levelForDraw(20, engine::randomInt());
    int b = BlockGroupManager::levelForDraw(20, engine::randomInt());
    engine::seedRandom(777);
    engine::RefPtr<BlockGroup> g = BlockGroupManager::getInstance()->createBlockGroup(50.0f);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->getGroupType(), BLOCK_GROUP_PAIR);
    EXPECT_EQ(g->getXBlockCount(), 2);
    EXPECT_EQ(g->getYBlockCount(), 1);
    EXPECT_FLOAT_EQ(g->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(g->getContentSize().height, 50.0f);
    EXPECT_EQ(arrangement(g), (std::vector<Arrangement>{{a, 0, 0}, {b, 1, 0}}));
    expectAtCellCentres(g);
}

// With y pointing up, a clockwise turn moves a tile from (x, y) to (y, xCount - 1 - x), using the
// column count before the turn. A at (0, 0) in the 2 by 1 piece goes to (0, 1), and B at (1, 0)
// goes to (0, 0). The list order stays A, B throughout.
TEST_F(PieceTest, QuarterTurnsGoClockwiseAndFourRestoreThePiece) {
    engine::RefPtr<BlockGroup> g = BlockGroup::create(40.0f, 2, 1);
    g->addABlock(5, 0, 0);  // A
    g->addABlock(6, 1, 0);  // B
    const engine::Size size = g->getContentSize();
    struct Turn {
        int xCount, yCount;
        std::vector<Arrangement> tiles;
    };
    const Turn turns[] = {
        {1, 2, {{5, 0, 1}, {6, 0, 0}}},  // B under A
        {2, 1, {{5, 1, 0}, {6, 0, 0}}},  // B left of A
        {1, 2, {{5, 0, 0}, {6, 0, 1}}},  // A under B
        {2, 1, {{5, 0, 0}, {6, 1, 0}}},  // back to the start
    };
    for (const Turn& t : turns) {
        g->transform();
        EXPECT_EQ(g->getXBlockCount(), t.xCount);
        EXPECT_EQ(g->getYBlockCount(), t.yCount);
        EXPECT_EQ(arrangement(g), t.tiles);
        expectAtCellCentres(g);
        // The width stays 2 * 40 = 80 even while the piece is one column wide, so the content size
        // does not tell the current shape after a turn.
        EXPECT_FLOAT_EQ(g->getContentSize().width, size.width);  // the screen re-places the piece
    }
}

TEST_F(PieceTest, TurningAnEmptyPieceOnlySwapsItsCounts) {
    engine::RefPtr<BlockGroup> g = BlockGroup::create(40.0f, 3, 1);
    g->transform();
    EXPECT_EQ(g->getXBlockCount(), 1);
    EXPECT_EQ(g->getYBlockCount(), 3);
    EXPECT_TRUE(g->isEmpty());

    engine::RefPtr<BlockGroup> flat = BlockGroup::create(40.0f, 0, 2);
    flat->transform();  // a zero count: nothing happens
    EXPECT_EQ(flat->getXBlockCount(), 0);
    EXPECT_EQ(flat->getYBlockCount(), 2);
}

TEST_F(PieceTest, TilesOutsideThePieceAreIgnored) {
    engine::RefPtr<BlockGroup> g = BlockGroup::create(40.0f, 2, 1);
    // One cell just past each of the four edges of the 2 by 1 grid.
    const int cells[][2] = {{2, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& c : cells) g->addABlock(3, c[0], c[1]);
    EXPECT_TRUE(g->isEmpty());
    // A refused tile must not stay behind as a child node, where it would be drawn without being
    // in the list.
    EXPECT_EQ(g->getChildrenCount(), 0u);
    g->addABlock(3, 1, 0);
    EXPECT_EQ(arrangement(g), (std::vector<Arrangement>{{3, 1, 0}}));
}

TEST_F(PieceTest, CopyingAPieceGivesItsTilesTheOtherLevelsAtOwnCellSize) {
    engine::RefPtr<BlockGroup> big = BlockGroup::create(100.0f, 1, 2);
    big->setGroupType(BLOCK_GROUP_PAIR);
    big->addABlock(7, 0, 0);
    big->addABlock(8, 0, 1);
    engine::RefPtr<BlockGroup> small = BlockGroup::create(30.0f, 2, 1);
    small->addABlock(1, 0, 0);
    small->addABlock(1, 1, 0);
    // Holding references keeps the original tiles alive, so the pointer comparisons below cannot
    // match a new tile placed at a freed address.
    engine::RefVector<ColorBlock> oldTiles = small->getBlockList();

    small->setBlockPropertyByGroup(big);
    EXPECT_EQ(small->getGroupType(), BLOCK_GROUP_PAIR);
    EXPECT_EQ(small->getXBlockCount(), 1);
    EXPECT_EQ(small->getYBlockCount(), 2);
    EXPECT_FLOAT_EQ(small->getGridWidth(), 30.0f);
    EXPECT_FLOAT_EQ(small->getContentSize().width, 30.0f);
    EXPECT_FLOAT_EQ(small->getContentSize().height, 60.0f);
    EXPECT_EQ(arrangement(small), (std::vector<Arrangement>{{7, 0, 0}, {8, 0, 1}}));
    for (const ColorBlock* b : small->getBlockList()) EXPECT_FLOAT_EQ(b->getBlockWidth(), 30.0f);
    expectAtCellCentres(small);
    EXPECT_EQ(small->getChildrenCount(), 2u);
    // Tiles as made are redrawn with the new levels, not made again.
    EXPECT_EQ(small->getBlockList()[0], oldTiles[0]);
    EXPECT_EQ(small->getBlockList()[1], oldTiles[1]);
    // The number shown has to change along with the stored level, since the tile object is reused.
    EXPECT_EQ(small->getBlockList()[0]->getNumLabel()->getString(), KtTools::ktLevelToNumStr(7));
    EXPECT_EQ(arrangement(big).size(), 2u);  // the source keeps its tiles
}

TEST_F(PieceTest, CopyingAPieceMakesNewTilesForFadedOnes) {
    engine::RefPtr<BlockGroup> big = horizontal(4, 5);
    engine::RefPtr<BlockGroup> small = BlockGroup::create(30.0f, 2, 1);
    small->addABlock(1, 0, 0);
    small->addABlock(1, 1, 0);
    engine::RefVector<ColorBlock> oldTiles = small->getBlockList();
    // Any opacity below full marks this tile as faded for the copy; the second tile stays fully
    // opaque and can be reused.
    oldTiles[0]->setOpacity(100);

    small->setBlockPropertyByGroup(big);
    EXPECT_EQ(arrangement(small), (std::vector<Arrangement>{{4, 0, 0}, {5, 1, 0}}));
    EXPECT_EQ(oldTiles[0]->getParent(), nullptr);
    // The surviving tile moves up to the first place and takes level 4 at cell (0, 0), though it
    // began at (1, 0). The new tile is the second one, with level 5.
    EXPECT_EQ(small->getBlockList()[0], oldTiles[1]);
    EXPECT_EQ(small->getBlockList()[1]->getOpacity(), 255);
    EXPECT_EQ(small->getChildrenCount(), 2u);
    expectAtCellCentres(small);
}

TEST_F(PieceTest, TileListIsACopyWithItsOwnReferences) {
    engine::RefPtr<BlockGroup> g = horizontal(2, 3);
    // This copy keeps the tiles alive after the piece is cleared, which is what makes reading the
    // count through the raw pointer valid.
    engine::RefVector<ColorBlock> list = g->getBlockList();
    const ColorBlock* first = list[0];
    uint32_t held = first->getReferenceCount();
    g->cleanAllBlocks();
    EXPECT_TRUE(g->isEmpty());
    EXPECT_EQ(g->getChildrenCount(), 0u);
    EXPECT_EQ(first->getReferenceCount(), held - 2);  // the piece's list and the node tree let go
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(PieceTest, ResetLocationPutsTilesBackOnTheirCells) {
    engine::RefPtr<BlockGroup> g = horizontal(2, 3, 20.0f);
    for (ColorBlock* b : g->getBlockList()) b->setPosition(999.0f, -5.0f);
    g->resetBlocksLocation();
    expectAtCellCentres(g);
}

}  // namespace
