/*
 * Plays whole drops on a board and compares the resulting tiles, score and counters with worked
 * examples. A drop makes tiles fall, landed tiles are collected for a merge check, merged tiles
 * die and are cleaned out, and gravity then closes the gaps, which can land tiles again and start
 * a chain. Most tests let the shared loop run until the board rests; the ones about timing or
 * order call the single checks themselves and advance the virtual clock by hand. Score and highest
 * level live in a record shared by all boards, so tests with several cases reset it where they
 * compare the score.
 */
#include <functional>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/core/DumpWriter.h"

namespace {

using Layout = std::vector<std::string>;

// A board whose column highlights are plain nodes, so their bookkeeping can be watched; without a
// background its children are its tiles and highlights only.
class HighlightingBoard : public GridPanel {
    engine::RefPtr<engine::Node> createColumnHighlight(int, ColorBlock*, int) override {
        return engine::Node::create();
    }
    engine::RefPtr<engine::Node> createBackground() override { return {}; }
};

engine::RefPtr<GridPanel> makeHighlightingBoard() {
    // GridPanel::create would build a plain GridPanel, so the subclass is made directly and
    // initialised with the same 7 by 12 size that makeBoard uses by default.
    engine::RefPtr<HighlightingBoard> board =
        engine::makeRef<HighlightingBoard>([](HighlightingBoard& b) { return b.initPanel(100.0f, 7, 12); });
    engine::testing::currentScene()->addChild(board);
    return board;
}

// One drop: a single tile ('s'), a horizontal pair ('h', a left) or a vertical pair ('v', a below).
struct Drop {
    char kind;
    // For a single tile b is ignored; the tables write 0 there.
    int a, b;
    int column;
};

class GridPanelTest : public BoardFixture {
protected:
    engine::RefPtr<BlockGroup> piece(const Drop& d) {
        if (d.kind == 'h') return horizontal(d.a, d.b);
        if (d.kind == 'v') return vertical(d.a, d.b);
        return single(d.a);
    }
    // Each drop settles completely, merges and chains included, before the next one starts, so the
    // list order is also the landing order.
    void play(GridPanel* board, const std::vector<Drop>& drops) {
        for (const Drop& d : drops) drop(board, piece(d), d.column);
    }
    // Drops and lets the tiles land without any merge check.
    void dropOnly(GridPanel* board, const Drop& d) {
        board->fallABlockGroup(piece(d), d.column);
        // The longest fall from row 12 to row 0 takes 1.0 s, so 1.2 s lands everything. As no
        // checks run, landed tiles pile up in the landed list and equal neighbours stay unmerged.
        engine::testing::advance(1.2);
    }
};

TEST_F(GridPanelTest, CreationStoresTheSizesOrRefusesBadOnes) {
    struct Case {
        float width;
        int columns, rows;
        bool made;
    };
    // A width or a count of zero, or a negative width, gives a null board instead of one with no
    // usable cells.
    const Case cases[] = {{100.0f, 7, 12, true}, {37.5f, 8, 14, true},  {0.0f, 7, 12, false},
                          {-5.0f, 7, 12, false}, {50.0f, 0, 12, false}, {50.0f, 7, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.columns << "x" << c.rows);
        engine::RefPtr<GridPanel> board = GridPanel::create(c.width, c.columns, c.rows);
        ASSERT_EQ(static_cast<bool>(board), c.made);
        if (!board) continue;
        EXPECT_FLOAT_EQ(board->getGridWidth(), c.width);
        EXPECT_EQ(board->getGridCountX(), c.columns);
        EXPECT_EQ(board->getGridCountY(), c.rows);
        EXPECT_FLOAT_EQ(board->getContentSize().width, c.columns * c.width);
        EXPECT_FLOAT_EQ(board->getContentSize().height, c.rows * c.width);
        EXPECT_FALSE(board->getIsNeedCheckMove());
        EXPECT_FALSE(board->isPanelFull());
        EXPECT_EQ(board->getMergeCount(), 0);
        EXPECT_EQ(board->getMergeStreak(), 0);
    }
}

TEST_F(GridPanelTest, EmptyBoardIsSettled) {
    engine::RefPtr<GridPanel> board = makeBoard(6, 10);
    EXPECT_TRUE(board->isAllBlockNormal());
    EXPECT_FALSE(board->isNeedCheckMerge());
    EXPECT_EQ(board->getBlockMaxGridY(), 0);
    // getBlockLocationY answers the row where the next tile of the column would come to rest,
    // which is 0 for an empty column.
    for (int c = 0; c < 6; ++c) EXPECT_EQ(board->getBlockLocationY(c), 0);
}

TEST_F(GridPanelTest, CellIndexAndSharedSides) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12);
    EXPECT_EQ(board->getGridIndex(0, 0), 0);
    EXPECT_EQ(board->getGridIndex(6, 0), 6);
    // The index runs along the rows: y * columns + x, here 3 * 7 + 2 = 23.
    EXPECT_EQ(board->getGridIndex(2, 3), 23);
    struct Case {
        int x1, y1, x2, y2;
        bool adjoin;
    };
    // The four direct neighbours touch; the cell itself, a diagonal and cells two steps away
    // don't. The merge search relies on the same idea of touching.
    const Case cases[] = {{2, 2, 3, 2, true},  {2, 2, 1, 2, true},  {2, 2, 2, 3, true},  {2, 2, 2, 1, true},
                          {2, 2, 2, 2, false}, {2, 2, 3, 3, false}, {2, 2, 4, 2, false}, {2, 2, 2, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(board->isGridAdjoin(c.x1, c.y1, c.x2, c.y2), c.adjoin) << c.x1 << c.y1 << c.x2 << c.y2;
    }
}

TEST_F(GridPanelTest, DropsLandOnTopOfTheirColumns) {
    struct Case {
        const char* name;
        std::vector<Drop> before;
        Drop last;
        Layout expected;
    };
    // Each tile of a horizontal piece falls by its own column. In the uneven case column 2 holds
    // one tile and column 3 holds three, so the 5 rests in row 1 and the 6 in row 3. The levels
    // are chosen so that no merge changes the result.
    const std::vector<Case> cases = {
        {"single onto an empty column", {}, {'s', 5, 0, 3}, {"5@3,0"}},
        {"vertical onto an empty column", {}, {'v', 5, 6, 0}, {"5@0,0", "6@0,1"}},
        {"vertical onto a stack", {{'v', 1, 2, 0}}, {'v', 5, 6, 0}, {"1@0,0", "2@0,1", "5@0,2", "6@0,3"}},
        {"horizontal over uneven columns",
         {{'s', 1, 0, 2}, {'v', 2, 3, 3}, {'s', 1, 0, 3}},
         {'h', 5, 6, 2},
         {"1@2,0", "2@3,0", "5@2,1", "3@3,1", "1@3,2", "6@3,3"}},
        {"horizontal at the right edge", {}, {'h', 5, 6, 5}, {"5@5,0", "6@6,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<GridPanel> board = makeBoard(7, 12);
        play(board, c.before);
        play(board, {c.last});
        EXPECT_EQ(layout(board), c.expected);
        EXPECT_FALSE(board->isPanelFull());
        board->removeFromParent();
    }
}

TEST_F(GridPanelTest, DropLeavesThePieceAndCopiesItsTiles) {
    engine::RefPtr<GridPanel> board = makeBoard();
    engine::RefPtr<BlockGroup> p = horizontal(3, 4);
    board->fallABlockGroup(p, 1);
    // fallABlockGroup leaves the piece with its tiles and lets copies fall, so the same piece
    // could still be shown or dropped again.
    EXPECT_EQ(p->getBlockList().size(), 2u);
    ASSERT_EQ(board->getBlocks().size(), 2u);
    for (const ColorBlock* t : board->getBlocks()) {
        EXPECT_EQ(t->getParent(), board.get());
        EXPECT_EQ(t->getGridY(), 12);  // starts just above the grid
        EXPECT_EQ(t->getState(), BLOCK_STATE_MOVING);
        EXPECT_FLOAT_EQ(t->getPositionY(), 12.5f * 100.0f);
    }
    EXPECT_EQ(board->getBlockLocationY(1), 1);  // a moving tile counts at its target
    EXPECT_EQ(board->getBlockLocationY(2), 1);
    EXPECT_FALSE(board->isAllBlockNormal());
}

TEST_F(GridPanelTest, TheGamesDropHandsThePiecesOwnTilesToTheBoard) {
    engine::RefPtr<GridPanel> board = makeBoard();
    engine::RefPtr<BlockGroup> p = horizontal(3, 4);
    // The list is copied before the drop because dropBlockGroup empties the piece; the copy is
    // what the board's tiles are compared with.
    engine::RefVector<ColorBlock> own = p->getBlockList();
    own[1]->setScale(0.5f);  // not as made: a copy falls instead
    board->dropBlockGroup(p, 1);
    EXPECT_TRUE(p->isEmpty());
    EXPECT_EQ(p->getChildrenCount(), 0u);
    ASSERT_EQ(board->getBlocks().size(), 2u);
    // The untouched tile itself moves over to the board, while the scaled one is replaced by a new
    // tile at scale 1.
    EXPECT_EQ(board->getBlocks()[0], own[0]);
    EXPECT_NE(board->getBlocks()[1], own[1]);
    for (const ColorBlock* t : board->getBlocks()) {
        EXPECT_EQ(t->getParent(), board.get());
        EXPECT_EQ(t->getGridY(), 12);
        EXPECT_EQ(t->getState(), BLOCK_STATE_MOVING);
        EXPECT_FLOAT_EQ(t->getScale(), 1.0f);
    }
    settle(board);
    // The same piece dropped through fallABlockGroup has to give the same resting board, so the
    // two ways of dropping differ only in who owns the tiles.
    engine::RefPtr<GridPanel> copied = makeBoard();
    drop(copied, horizontal(3, 4), 1);
    EXPECT_EQ(layout(board), layout(copied));
    board->removeFromParent();
    copied->removeFromParent();
}

TEST_F(GridPanelTest, BothTilesOfAVerticalPieceFallTogether) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12);
    board->fallABlockGroup(vertical(5, 6), 4);
    ASSERT_EQ(board->getBlocks().size(), 2u);
    const ColorBlock* lower = board->getBlocks()[0];
    const ColorBlock* upper = board->getBlocks()[1];
    EXPECT_EQ(lower->getGridY(), 12);
    // The upper tile starts one row higher and also ends one row higher: 13 to 1 is 12 cells, like
    // 12 to 0, so both land at the same moment.
    EXPECT_EQ(upper->getGridY(), 13);
    engine::testing::advance(1.0 - 0.005);  // twelve cells at twelve cells a second
    EXPECT_EQ(lower->getState(), BLOCK_STATE_MOVING);
    EXPECT_EQ(upper->getState(), BLOCK_STATE_MOVING);
    EXPECT_FALSE(board->isNeedCheckMerge());
    engine::testing::advance(0.005);
    EXPECT_EQ(lower->getState(), BLOCK_STATE_NORMAL);
    EXPECT_EQ(upper->getState(), BLOCK_STATE_NORMAL);
    const std::vector<ColorBlock*> expected = {board->getBlocks()[0], board->getBlocks()[1]};
    // Since both land together, the order in the list decides which one counts as last, and a
    // merge ends at the last landed tile.
    EXPECT_EQ(board->getLandedBlocks().raw(), expected);  // in the order their moves began
}

TEST_F(GridPanelTest, GravityPacksColumnsAndOnlyMovedTilesLand) {
    struct Case {
        const char* name;
        std::vector<int> killRows;  // rows of column 0 (levels 1..5 from the bottom) that die
        Layout after;
        std::vector<int> landedLevels;
    };
    // In the first case levels 2 and 3 die, so 4 falls from row 3 to row 1 and 5 from row 4 to row
    // 2. The 7 in the next column must neither move nor appear among the landed tiles, because
    // only tiles that landed can start a merge.
    const std::vector<Case> cases = {
        {"gap in the middle", {1, 2}, {"1@0,0", "7@1,0", "4@0,1", "5@0,2"}, {4, 5}},
        {"bottom tile gone", {0}, {"2@0,0", "7@1,0", "3@0,1", "4@0,2", "5@0,3"}, {2, 3, 4, 5}},
        {"top tile gone", {4}, {"1@0,0", "7@1,0", "2@0,1", "3@0,2", "4@0,3"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<GridPanel> board = makeBoard(7, 12);
        play(board, {{'s', 1, 0, 0}, {'s', 2, 0, 0}, {'s', 3, 0, 0}, {'s', 4, 0, 0}, {'s', 5, 0, 0}, {'s', 7, 0, 1}});
        for (ColorBlock* t : board->getBlocks()) {
            for (int row : c.killRows) {
                if (t->getGridX() == 0 && t->getGridY() == row) t->blockDie();
            }
        }
        // A dead tile that has not been cleaned out counts as busy, so the board isn't at rest
        // until cleanDeathBlock has run.
        EXPECT_FALSE(board->isAllBlockNormal());
        // The order matters: cleaning removes the dead tiles and raises the move flag, and
        // checkBlockMove then starts the falls and clears it.
        board->cleanDeathBlock();
        EXPECT_TRUE(board->getIsNeedCheckMove());
        EXPECT_EQ(board->getBlocks().size(), 6u - c.killRows.size());
        board->checkBlockMove();
        EXPECT_FALSE(board->getIsNeedCheckMove());
        engine::testing::advance(1.0);
        EXPECT_EQ(layout(board), c.after);
        std::vector<int> landed;
        for (const ColorBlock* t : board->getLandedBlocks()) landed.push_back(t->getBlockLevel());
        EXPECT_EQ(landed, c.landedLevels);
        board->removeFromParent();
    }
}

TEST_F(GridPanelTest, ChecksWaitWhileATileIsBusy) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12);
    play(board, {{'s', 1, 0, 0}, {'s', 2, 0, 0}, {'s', 3, 0, 0}});
    for (ColorBlock* t : board->getBlocks()) {
        if (t->getBlockLevel() == 2) t->blockDie();
    }
    // This leaves a gap below level 3 and a gravity check due, while the next drop keeps the board
    // busy.
    board->cleanDeathBlock();
    board->fallABlockGroup(single(6), 3);
    engine::testing::advance(0.9);  // lands at 1.0 s
    ASSERT_FALSE(board->isAllBlockNormal());
    // With a tile still falling the check does nothing: the flag stays up and level 3 keeps
    // hanging in row 2.
    board->checkBlockMove();
    EXPECT_TRUE(board->getIsNeedCheckMove());
    EXPECT_NE(tileAt(board, 0, 2), nullptr);
    engine::testing::advance(0.1);
    ASSERT_TRUE(board->isNeedCheckMerge());
    // The first 6 has just landed and is due for a merge check; a second falling tile makes the
    // board busy again, so that check has to be put off too.
    board->fallABlockGroup(single(6), 4);
    board->checkBlockMerge();
    EXPECT_EQ(board->getLandedBlocks().size(), 1u);  // kept for a later check
    settle(board);
    EXPECT_EQ(layout(board), (Layout{"1@0,0", "6@3,0", "6@4,0", "3@0,1"}));
}

TEST_F(GridPanelTest, EqualTouchingTilesMergeIntoTheLastLanded) {
    struct Case {
        const char* name;
        std::vector<Drop> drops;
        Layout expected;
        int score;
    };
    // The score depends on the order of the merges, not on the group's size: five tiles give 15
    // just like three. Two groups in one check count as first and second merge, 15 + 20 = 35. The
    // survivor is the tile that landed last; in the two-group case the last pair puts a 3 in
    // column 1 and a 5 in column 2, and each completes its own group.
    const std::vector<Case> cases = {
        {"a pair stays", {{'s', 3, 0, 0}, {'s', 3, 0, 1}}, {"3@0,0", "3@1,0"}, 0},
        {"three in a row", {{'s', 3, 0, 0}, {'s', 3, 0, 1}, {'s', 3, 0, 2}}, {"4@2,0"}, 15},
        {"three in a column, then gravity", {{'v', 3, 3, 0}, {'s', 3, 0, 0}}, {"4@0,0"}, 15},
        {"five in a row through shared sides",
         {{'s', 3, 0, 0}, {'s', 3, 0, 1}, {'s', 3, 0, 3}, {'s', 3, 0, 4}, {'s', 3, 0, 2}},
         {"4@2,0"},
         15},
        {"a tile joining two pairs", {{'v', 3, 3, 0}, {'h', 3, 3, 2}, {'s', 3, 0, 1}}, {"4@1,0"}, 15},
        {"the right tile of a pair lands last", {{'s', 3, 0, 0}, {'h', 3, 3, 1}}, {"4@2,0"}, 15},
        {"other levels stay",
         {{'s', 3, 0, 0}, {'s', 5, 0, 1}, {'s', 3, 0, 2}, {'s', 3, 0, 1}},
         {"3@0,0", "5@1,0", "3@2,0", "3@1,1"},
         0},
        {"two groups in one check", {{'v', 3, 3, 0}, {'h', 5, 5, 3}, {'h', 3, 5, 1}}, {"4@1,0", "6@2,0"}, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared between boards, so without this reset the score of the previous
        // case would be added to this one.
        record()->resetLevelData();
        engine::RefPtr<GridPanel> board = makeBoard(7, 12);
        play(board, c.drops);
        EXPECT_EQ(layout(board), c.expected);
        EXPECT_EQ(record()->getScore(), c.score);
        EXPECT_FALSE(board->isNeedCheckMerge());
        board->removeFromParent();
    }
}

TEST_F(GridPanelTest, UShapeDelaysFollowManhattanDistanceFromTheStart) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12);
    // Seven level-3 tiles in a U; the top of the left arm lands last and is where the merge ends.
    for (int column : {0, 0, 1, 2, 2, 2, 0}) dropOnly(board, {'s', 3, 0, column});
    ASSERT_EQ(board->getLandedBlocks().size(), 7u);
    // All seven tiles are still listed as landed and unmerged, so a single check finds the whole U
    // at once.
    board->checkBlockMerge();

    struct Expect {
        int x, y, distance;
    };
    // The distance is |x - 0| + |y - 2|, for example 2 + 2 = 4 for the corner at 2,0. It only sets
    // the delay; which tiles belong to the group is found through shared sides.
    const Expect rings[] = {{0, 2, 0}, {0, 1, 1}, {0, 0, 2}, {1, 0, 3}, {2, 0, 4}, {2, 1, 3}, {2, 2, 2}};
    for (const Expect& e : rings) {
        const ColorBlock* t = tileAt(board, e.x, e.y);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getState(), BLOCK_STATE_MERGING);
        EXPECT_EQ(t->getLastMergeDistance(), e.distance) << e.x << "," << e.y;
    }
    // No board check runs before settle, so the dead tiles stay on the board and these plain
    // pointers can still be read after their tiles die.
    const ColorBlock* start = tileAt(board, 0, 2);
    const ColorBlock* farthest = tileAt(board, 2, 0);
    const ColorBlock* rightTop = tileAt(board, 2, 2);  // six steps along the U, two by Manhattan distance
    // The remembered cell is the neighbour one step back along the U, so the tile moves through
    // the group and not straight across the gap.
    EXPECT_EQ(rightTop->getLastMergeGridX(), 2);
    EXPECT_EQ(rightTop->getLastMergeGridY(), 1);

    // maxDistance 4: each nearer ring 0.22 s later; the start grows at 0.88 s and ends at 1.28 s.
    const double eps = 0.002;
    engine::testing::advance(0.2 - eps);
    EXPECT_EQ(farthest->getState(), BLOCK_STATE_MERGING);
    engine::testing::advance(eps);
    EXPECT_EQ(farthest->getState(), BLOCK_STATE_DEAD);
    // Ring 2 waits (4 - 2) * 0.22 = 0.44 s and dies 0.2 s later, at 0.64 s.
    engine::testing::advance(0.64 - 0.2 - eps);
    EXPECT_EQ(rightTop->getState(), BLOCK_STATE_MERGING);
    engine::testing::advance(eps);
    EXPECT_EQ(rightTop->getState(), BLOCK_STATE_DEAD);
    engine::testing::advance(0.88 - 0.64 - eps);
    EXPECT_EQ(start->getBlockLevel(), 3);
    engine::testing::advance(eps);
    EXPECT_EQ(start->getBlockLevel(), 4);
    engine::testing::advance(0.4 - eps);
    EXPECT_EQ(start->getState(), BLOCK_STATE_MERGING);
    // The level has already risen, but score and highest level are booked only when the start tile
    // finishes its merge.
    EXPECT_EQ(record()->getScore(), 0);
    engine::testing::advance(eps);
    EXPECT_EQ(start->getState(), BLOCK_STATE_NORMAL);
    EXPECT_EQ(record()->getScore(), 15);
    EXPECT_EQ(record()->getMaxNumLevel(), 4);

    settle(board);
    EXPECT_EQ(layout(board), Layout{"4@0,0"});
}

TEST_F(GridPanelTest, AMergedTileStartsAChainAfterGravity) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12);
    // The second pair of 3s leaves room at column 2, and the 9 lies on the tile in column 4, so
    // gravity has something to do between the two merges.
    play(board, {{'s', 4, 0, 0}, {'s', 4, 0, 1}, {'s', 3, 0, 3}, {'s', 3, 0, 4}, {'s', 9, 0, 4}});
    EXPECT_EQ(record()->getScore(), 0);
    play(board, {{'s', 3, 0, 2}});
    // The dropped 3 becomes a 4 in column 2 and so joins the waiting 4s in columns 0 and 1, which
    // makes the 5. The 9 has meanwhile fallen to row 0.
    EXPECT_EQ(layout(board), (Layout{"5@2,0", "9@4,0"}));
    EXPECT_EQ(record()->getScore(), 15 + 20);
    EXPECT_EQ(record()->getMaxNumLevel(), 5);
    EXPECT_EQ(board->getMergeCount(), 2);
}

TEST_F(GridPanelTest, ComboStreakScoresGrowAndEndAfterADropWithoutMerge) {
    struct Step {
        Drop drop;
        int score, mergeCount, streak, maxLevel;
    };
    // A merge scores 10 + 5 * mergeCount, so 15, 20, 25. The streak follows the drop before: it
    // goes up when that drop merged, even if the present one doesn't, which is why the lone 1
    // still shows 3. Only the drop after it finds a drop without merge behind it, so streak and
    // count start again and its merge is worth 15.
    const Step steps[] = {
        {{'s', 1, 0, 0}, 0, 0, 0, 2},  {{'s', 1, 0, 1}, 0, 0, 0, 2}, {{'s', 1, 0, 2}, 15, 1, 0, 2},  // 2@2,0
        {{'h', 2, 2, 3}, 35, 2, 1, 3},  // 3@4,0: +20
        {{'h', 3, 3, 5}, 60, 3, 2, 4},  // 4@6,0: +25
        {{'s', 1, 0, 0}, 60, 3, 3, 4},  // no merge
        {{'h', 1, 1, 1}, 75, 1, 0, 4},  // the streak was over: +15 again
    };
    engine::RefPtr<GridPanel> board = makeBoard(7, 12);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        play(board, {s.drop});
        EXPECT_EQ(record()->getScore(), s.score);
        EXPECT_EQ(board->getMergeCount(), s.mergeCount);
        EXPECT_EQ(board->getMergeStreak(), s.streak);
        EXPECT_EQ(record()->getMaxNumLevel(), s.maxLevel);
    }
    EXPECT_EQ(layout(board), (Layout{"2@2,0", "4@6,0"}));
}

TEST_F(GridPanelTest, DropOntoAFullColumnSetsPanelFull) {
    struct Case {
        int height;  // tiles already in column 0 (levels 1, 2, 1, 2, ...)
        Drop last;
        bool full;
    };
    // Twelve tiles fit in a column: 10 + 2 and 11 + 1 just fill it, while 11 + 2 and 12 + 1 go
    // over the top and set the flag.
    const Case cases[] = {{0, {'s', 3, 0, 0}, false},
                          {10, {'v', 5, 6, 0}, false},
                          {11, {'s', 3, 0, 0}, false},
                          {11, {'v', 5, 6, 0}, true},
                          {12, {'s', 3, 0, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.last.kind);
        engine::RefPtr<GridPanel> board = makeBoard(7, 12);
        // Stacks pairs of 1 and 2, so equal levels never touch and nothing merges. For 11 the loop
        // drops five pairs and the next line adds the single tile.
        for (int i = 0; i + 1 < c.height; i += 2) play(board, {{'v', 1, 2, 0}});
        if (c.height % 2) play(board, {{'s', 1, 0, 0}});
        ASSERT_EQ(board->getBlockLocationY(0), c.height);
        board->fallABlockGroup(piece(c.last), 0);
        // The flag is set by the drop itself, before any time passes, because the landing rows are
        // known from the start.
        EXPECT_EQ(board->isPanelFull(), c.full);
        engine::testing::advance(1.5);
        for (const ColorBlock* t : board->getBlocks()) EXPECT_EQ(t->getState(), BLOCK_STATE_NORMAL);
        if (c.height == 12) {
            // Its start cell is its landing cell: it waits above the grid and never reports a landing.
            EXPECT_NE(tileAt(board, 0, 12), nullptr);
            EXPECT_FALSE(board->isNeedCheckMerge());
        }
        board->resetPanel();
        EXPECT_FALSE(board->isPanelFull());
        board->removeFromParent();
    }
}

TEST_F(GridPanelTest, ColumnHighlightsLastUntilTheColumnLands) {
    engine::RefPtr<GridPanel> board = makeHighlightingBoard();
    board->fallABlockGroup(horizontal(1, 2), 0);
    board->fallABlockGroup(vertical(3, 4), 5);
    // Highlights are kept per column, not per tile: the horizontal pair gives two and the vertical
    // pair one.
    ASSERT_EQ(board->getColumnHighlights().size(), 3u);
    for (const auto& entry : board->getColumnHighlights()) EXPECT_EQ(entry.second->getParent(), board.get());
    engine::testing::advance(0.5);
    board->fallABlockGroup(single(5), 0);  // column 0 keeps its one highlight
    EXPECT_EQ(board->getColumnHighlights().size(), 3u);
    engine::testing::advance(0.5);  // the first drops land
    // Column 0 loses its highlight with its first landing, although the tile dropped later is
    // still falling towards row 1.
    EXPECT_EQ(board->getColumnHighlights().size(), 0u);
    EXPECT_EQ(board->getChildrenCount(), 5u);  // tiles only
}

TEST_F(GridPanelTest, DeadTilesLeaveTheBoardAndTheLandedList) {
    engine::RefPtr<GridPanel> board = makeBoard();
    for (int column : {0, 1, 2}) dropOnly(board, {'s', column + 1, 0, column});
    ASSERT_EQ(board->getLandedBlocks().size(), 3u);
    // The counted reference keeps the tile alive after the board lets go of it, so it can still be
    // examined below.
    engine::RefPtr<ColorBlock> dead = board->getBlocks()[1];
    dead->blockDie();
    board->cleanDeathBlock();
    EXPECT_EQ(board->getBlocks().size(), 2u);
    EXPECT_FALSE(board->getBlocks().contains(dead));
    EXPECT_FALSE(board->getLandedBlocks().contains(dead));
    EXPECT_EQ(dead->getParent(), nullptr);
    EXPECT_EQ(dead->getReferenceCount(), 1u);  // only this test holds it now
    EXPECT_TRUE(board->getIsNeedCheckMove());
}

TEST_F(GridPanelTest, SortOrdersByRowThenColumn) {
    engine::RefPtr<GridPanel> board = makeBoard();
    play(board, {{'s', 1, 0, 3}, {'s', 2, 0, 3}, {'s', 3, 0, 0}, {'s', 4, 0, 5}, {'s', 5, 0, 0}});
    board->sortBlockVector();
    std::vector<int> levels;
    for (const ColorBlock* t : board->getBlocks()) levels.push_back(t->getBlockLevel());
    // Row 0 holds 3, 1 and 4 in columns 0, 3 and 5; row 1 holds 5 and 2 in columns 0 and 3.
    EXPECT_EQ(levels, (std::vector<int>{3, 1, 4, 5, 2}));
    // This is the index of the highest occupied row, not a number of rows, so one full row and an
    // empty board both answer 0.
    EXPECT_EQ(board->getBlockMaxGridY(), 1);
}

// A reset while tiles fall, wait for their merge check or merge must leave nothing that points at
// them: the next game's board and score are its own.
TEST_F(GridPanelTest, ResetForgetsTilesInFlight) {
    struct Case {
        const char* name;
        std::function<void(GridPanel*)> bringTo;
    };
    // The pair lands after 1.0 s, so 0.5 s catches it in the air and 1.1 s at rest. In the last
    // case the four 1s are 0.1 s into their merge, before the first of them dies at 0.2 s.
    const std::vector<Case> cases = {
        {"falling", [](GridPanel*) { engine::testing::advance(0.5); }},
        {"landed, not yet checked", [](GridPanel*) { engine::testing::advance(1.1); }},
        {"merging",
         [](GridPanel* b) {
             engine::testing::advance(1.1);
             b->checkBlockMerge();
             engine::testing::advance(0.1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts the engine again, because SetUp runs once for the whole test and not
        // once per case.
        engine::testing::start();
        engine::RefPtr<GridPanel> board = makeHighlightingBoard();
        drop(board, single(1), 0);
        drop(board, single(1), 1);
        board->fallABlockGroup(horizontal(1, 1), 2);
        c.bringTo(board);

        record()->resetLevelData();
        board->resetPanel();
        EXPECT_TRUE(board->getBlocks().empty());
        EXPECT_TRUE(board->getLandedBlocks().empty());
        EXPECT_TRUE(board->getColumnHighlights().empty());
        // This board has no background, so zero children means that the tiles and the highlights
        // have both left the scene.
        EXPECT_EQ(board->getChildrenCount(), 0u);
        EXPECT_FALSE(board->isNeedCheckMerge());

        // The new game plays right where the old tiles were, with their level.
        drop(board, horizontal(1, 1), 0);
        EXPECT_EQ(layout(board), (Layout{"1@0,0", "1@1,0"}));
        drop(board, single(1), 2);
        // Gives an action or callback left over from the old tiles time to fire; it would show up
        // below as a wrong tile, score or count.
        engine::testing::advance(3.0);
        settle(board);
        EXPECT_EQ(layout(board), Layout{"2@2,0"});
        // 15 is the value of a first merge, so the reset has ended the earlier count and streak as
        // well.
        EXPECT_EQ(record()->getScore(), 15);
        EXPECT_EQ(record()->getMaxNumLevel(), 2);
        EXPECT_EQ(board->getMergeCount(), 1);
    }
}

TEST_F(GridPanelTest, DumpCarriesTheGridSizeAndFullFlag) {
    engine::RefPtr<GridPanel> board = makeBoard(8, 14, 62.5f);
    engine::DumpWriter out;
    board->addDumpFields(out);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"gridCountX", "8"}, {"gridCountY", "14"}, {"gridWidth", "62.5"}, {"panelFull", "false"}};
    EXPECT_EQ(out.fields(), expected);
    // The loop has run until the tile rests, so the dump must show it in row 0 with state 0.
    drop(board, single(3), 2);
    const std::string json = engine::testing::dumpJson();
    for (const char* part :
         {"\"type\":\"GridPanel\"", "\"gridCountX\":8,\"gridCountY\":14,\"gridWidth\":62.5,\"panelFull\":false",
          "\"type\":\"ColorBlock\"", "\"level\":3,\"gridX\":2,\"gridY\":0,\"state\":0"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
    }
}

}  // namespace
