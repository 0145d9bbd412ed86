/*
 * Checks a single tile without a board: its starting values, its moves between cells, its part in
 * a merge, its death and its dump. Tiles that have to move or merge are put into the running
 * scene, because their actions progress only as the test advances the virtual clock. The timed
 * tests stop a few milliseconds before an expected change, look, then advance the rest, so a
 * change that comes too early fails just like one that comes too late.
 */
#include "BoardTestSupport.h"
#include "engine/core/DumpWriter.h"

namespace {

using ColorBlockTest = BoardFixture;

// The cell is set before updateGridPosition, which places the node from it, so a timed move starts
// from a position that matches the cell.
engine::RefPtr<ColorBlock> tileInScene(int level, int x, int y, float width = 100.0f) {
    engine::RefPtr<ColorBlock> b = ColorBlock::create(level, width, true);
    b->setGridX(x);
    b->setGridY(y);
    b->updateGridPosition();
    engine::testing::currentScene()->addChild(b);
    return b;
}

TEST_F(ColorBlockTest, NewTileHasTheDefaults) {
    engine::RefPtr<ColorBlock> b = ColorBlock::create(3, 50.0f, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getBlockLevel(), 3);
    EXPECT_FLOAT_EQ(b->getBlockWidth(), 50.0f);
    EXPECT_FALSE(b->getUseShader());
    EXPECT_EQ(b->getState(), BLOCK_STATE_NORMAL);
    EXPECT_EQ(b->getGridX(), 0);
    EXPECT_EQ(b->getGridY(), 0);
    EXPECT_EQ(b->getMoveToGridX(), 0);
    EXPECT_EQ(b->getMoveToGridY(), 0);
    // -1 lies outside the grid, so a tile that has not merged can't be mistaken for one that
    // merged towards cell 0,0.
    EXPECT_EQ(b->getLastMergeGridX(), -1);
    EXPECT_EQ(b->getLastMergeGridY(), -1);
    EXPECT_EQ(b->getLastMergeDistance(), -1);
    EXPECT_FLOAT_EQ(b->getMergeDuration(), 0.2f);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(ColorBlockTest, MovesAtTwelveCellsPerSecondAndLandsOnTheCell) {
    struct Case {
        int fromX, fromY, toX, toY;
        double seconds;
    };
    // The time is the number of cells travelled divided by 12, sideways as well as down: row 12 to
    // row 6 is 6 cells and 0.5 s, column 0 to column 3 is 0.25 s.
    const Case cases[] = {{0, 12, 0, 11, 1.0 / 12}, {3, 12, 3, 6, 0.5}, {1, 12, 1, 0, 1.0}, {0, 0, 3, 0, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        engine::RefPtr<ColorBlock> b = tileInScene(4, c.fromX, c.fromY);
        std::vector<ColorBlock*> ended;
        b->moveToGrid(c.toX, c.toY, [&](ColorBlock* t) {
            ended.push_back(t);
            EXPECT_EQ(t->getState(), BLOCK_STATE_NORMAL);  // already at rest when told
        });
        EXPECT_EQ(b->getState(), BLOCK_STATE_MOVING);
        EXPECT_EQ(b->getMoveToGridX(), c.toX);
        EXPECT_EQ(b->getMoveToGridY(), c.toY);
        engine::testing::advance(c.seconds - 0.005);
        EXPECT_EQ(b->getState(), BLOCK_STATE_MOVING);
        EXPECT_EQ(b->getGridY(), c.fromY);  // the cell changes only at the end
        EXPECT_TRUE(ended.empty());
        engine::testing::advance(0.005);
        EXPECT_EQ(b->getState(), BLOCK_STATE_NORMAL);
        EXPECT_EQ(b->getGridX(), c.toX);
        EXPECT_EQ(b->getGridY(), c.toY);
        EXPECT_FLOAT_EQ(b->getPositionX(), (c.toX + 0.5f) * 100.0f);
        EXPECT_FLOAT_EQ(b->getPositionY(), (c.toY + 0.5f) * 100.0f);
        EXPECT_EQ(ended, std::vector<ColorBlock*>{b.get()});
        b->removeFromParent();
    }
}

TEST_F(ColorBlockTest, MoveWhileMovingOrToItsOwnCellIsIgnored) {
    engine::RefPtr<ColorBlock> b = tileInScene(2, 1, 5);
    int firstCalls = 0, laterCalls = 0;
    // A move to the tile's own cell neither starts nor reports an end, so a caller can't count on
    // the callback for it.
    b->moveToGrid(1, 5, [&](ColorBlock*) { ++laterCalls; });
    EXPECT_EQ(b->getState(), BLOCK_STATE_NORMAL);
    b->moveToGrid(1, 2, [&](ColorBlock*) { ++firstCalls; });
    b->moveToGrid(4, 0, [&](ColorBlock*) { ++laterCalls; });
    EXPECT_EQ(b->getMoveToGridX(), 1);
    EXPECT_EQ(b->getMoveToGridY(), 2);
    // The accepted move covers 3 cells in 0.25 s; the full second would also let a wrongly queued
    // second move show itself.
    engine::testing::advance(1.0);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(b->getGridY(), 2);
}

TEST_F(ColorBlockTest, MergeStepsWaitForTheirRing) {
    struct Case {
        int distance, maxDistance;
        double effectAt, endAt;
    };
    // A ring waits 0.22 s times (maxDistance - distance) and is gone 0.2 s later. The start tile
    // waits maxDistance times 0.22 s and then needs 0.4 s: with maxDistance 3 that is 0.66 s and
    // 1.06 s.
    const Case cases[] = {
        {0, 0, 0.0, 0.4},  // a group within one ring: the start grows at once, ends after 2 steps
        {0, 3, 0.66, 1.06},  // the start tile waits for the farthest ring
        {1, 1, 0.0, 0.2},   {1, 3, 0.44, 0.64}, {3, 3, 0.0, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << "/" << c.maxDistance);
        engine::RefPtr<ColorBlock> b = tileInScene(5, 2, 2);
        b->setLastMergeGrid(2, 1, c.distance);
        int survivorCalls = 0;
        b->mergeBlock(c.maxDistance, [&](ColorBlock*) { ++survivorCalls; });
        EXPECT_EQ(b->getState(), BLOCK_STATE_MERGING);
        if (c.effectAt > 0) {
            engine::testing::advance(c.effectAt - 0.002);
            EXPECT_EQ(b->getBlockLevel(), 5);
            engine::testing::advance(0.002);
        } else {
            engine::testing::advance(0.001);
        }
        EXPECT_EQ(b->getBlockLevel(), c.distance == 0 ? 6 : 5);
        // Goes on to 2 ms before the end, less the time already spent: for 1/3 that is 0.64 - 0.44
        // - 0.002 = 0.198 s.
        engine::testing::advance(c.endAt - (c.effectAt > 0 ? c.effectAt : 0.001) - 0.002);
        EXPECT_EQ(b->getState(), BLOCK_STATE_MERGING);
        engine::testing::advance(0.002);
        // Only the start tile survives and calls back; the others die silently, so the callback
        // can stand for the whole group.
        if (c.distance == 0) {
            EXPECT_EQ(b->getState(), BLOCK_STATE_NORMAL);
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(survivorCalls, 1);
        } else {
            EXPECT_EQ(b->getState(), BLOCK_STATE_DEAD);
            EXPECT_FALSE(b->isVisible());
            EXPECT_EQ(survivorCalls, 0);
        }
        b->removeFromParent();
    }
}

TEST_F(ColorBlockTest, DyingHidesTheTile) {
    engine::RefPtr<ColorBlock> b = tileInScene(1, 0, 0);
    b->blockDie();
    EXPECT_EQ(b->getState(), BLOCK_STATE_DEAD);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(ColorBlockTest, SetBlockLevelChangesTheLevel) {
    engine::RefPtr<ColorBlock> b = ColorBlock::create(1, 10.0f, true);
    b->setBlockLevel(9);
    EXPECT_EQ(b->getBlockLevel(), 9);
}

TEST_F(ColorBlockTest, DumpCarriesLevelCellAndState) {
    engine::RefPtr<ColorBlock> b = tileInScene(7, 3, 4);
    // The dump is taken with no time advanced, so it shows the moving state together with the old
    // row 4, not the target row 1.
    b->moveToGrid(3, 1, nullptr);
    engine::DumpWriter out;
    b->addDumpFields(out);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"level", "7"}, {"gridX", "3"}, {"gridY", "4"}, {"state", "1"}};
    EXPECT_EQ(out.fields(), expected);
    EXPECT_NE(engine::testing::dumpJson().find("\"type\":\"ColorBlock\""), std::string::npos);
}

}  // namespace
