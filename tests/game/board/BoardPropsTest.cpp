/*
 * Checks what the hammer, bomb, lightning and revive do to a board: which tiles they hit, when
 * those tiles change state, what is shown and played, and what is left afterwards. A test fills a
 * board, uses a prop, steps the engine clock and compares tile states on either side of a
 * deadline. Dead tiles stay in the board's list until a cleanup such as cleanDeathBlock takes them
 * off, so tests inspect them first and settle the board last. Tests that loop over cases restart
 * the engine for each case where timing or sounds must not carry over.
 */
#include <string>
#include <vector>

#include "BoardLookSupport.h"
#include "board/BlockBreakEffect.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "widgets/KtShaderNode.h"

namespace {

using Sounds = std::vector<std::string>;

const char kBreak[] = "sounds/effect_break.wav";
const char kBomb[] = "sounds/prop_bomb.mp3";
const char kLightning[] = "sounds/lighting.wav";
const char kClean[] = "sounds/effect_clean.wav";

class BoardPropsTest : public BoardLookFixture {
protected:
    // A board whose rows 0 .. rows-1 are full, levels chosen so that no two neighbours are equal.
    static engine::RefPtr<GridPanel> filledBoard(int rows, int columns = 7) {
        engine::RefPtr<GridPanel> board = makeBoard(columns, 12);
        std::string text;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                if (!text.empty()) text += "#";
                // Levels run 1 to 4. A step right changes the sum by 1 and a step up by 2, neither
                // a multiple of 4, so neighbours differ: (0,0) is 1, (1,0) is 2 and (0,1) is 3.
                // Rows two apart repeat. Tiles are written row by row, so on 7 columns the tile at
                // (x, y) has list index y * 7 + x.
                text += std::to_string(1 + (x + 2 * y) % 4) + "-" + std::to_string(x) + "-" + std::to_string(y);
            }
        }
        board->setBlockData(text);
        return board;
    }

    static int countInState(const GridPanel* board, int state) {
        int n = 0;
        for (const ColorBlock* b : board->getBlocks()) n += b->getState() == state ? 1 : 0;
        return n;
    }

    template <class T>
    static std::vector<T*> childrenOf(const engine::Node* node) {
        std::vector<T*> out;
        for (engine::Node* child : node->getChildren()) {
            // Looks at direct children only, and the cast also accepts classes derived from T.
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        }
        return out;
    }

    // The sprites on the board itself, not on its tiles (the lightning strike).
    static std::vector<engine::Sprite*> boardSprites(const GridPanel* board) {
        return childrenOf<engine::Sprite>(board);
    }
};

// ---------------------------------------------------------------- lookups

TEST_F(BoardPropsTest, LookupsFindTheTileOfACellAndAFallingTileAtItsTarget) {
    engine::RefPtr<GridPanel> board = makeBoard();
    EXPECT_EQ(board->getBlockByGrid(0, 0), nullptr);
    board->setBlockData("3-0-0#4-1-0#5-1-1#6-2-3");
    // Kept as a reference so that tiles[4] below is the tile dropped later.
    const auto& tiles = board->getBlocks();
    struct Case {
        int x, y;
        int listIndex;  // -1: none
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {2, 3, 3}, {2, 0, -1}, {-1, 0, -1}, {0, 12, -1}, {7, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ColorBlock* expected = c.listIndex < 0 ? nullptr : tiles[static_cast<size_t>(c.listIndex)];
        EXPECT_EQ(board->getBlockByGrid(c.x, c.y), expected);
        // An index can name only cells inside the columns: (7, 0) would become 7, which is cell
        // (0, 1), so those cases are checked by coordinates alone.
        if (c.x >= 0 && c.x < 7 && c.y >= 0) {
            EXPECT_EQ(board->getBlockByIndex(c.y * 7 + c.x), expected);
        }
    }

    // A falling tile is found where it is going, not where it is.
    board->fallABlockGroup(single(8), 2);
    // At 12 cells a second the tile has come down about 2.4 rows from row 12, still well above its
    // target, row 4 on top of the tile at (2, 3).
    engine::testing::advance(0.2);
    ColorBlock* falling = tiles[4];
    ASSERT_EQ(falling->getState(), BLOCK_STATE_MOVING);
    EXPECT_EQ(board->getBlockByGrid(2, 4), falling);
    EXPECT_EQ(board->getBlockByGrid(2, 12), nullptr);
    EXPECT_EQ(board->getBlockByIndex(4 * 7 + 2), falling);
}

// ---------------------------------------------------------------- hammer

TEST_F(BoardPropsTest, HammerBreaksOneTileWithItsBurstAndTheGapCloses) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0#4-0-1#5-1-0");
    ASSERT_EQ(board->getBlocks().size(), 3u);
    ColorBlock* target = board->getBlocks()[0];
    // The bare call discards the sounds recorded so far, so the comparison below sees only what
    // the break played.
    sounds();
    board->breakBlock(0, 0);

    EXPECT_EQ(target->getState(), BLOCK_STATE_DYING);
    EXPECT_FALSE(target->getShaderNode()->isVisible());
    EXPECT_FALSE(target->getNumLabel()->isVisible());
    EXPECT_EQ(sounds(), (Sounds{kBreak}));
    std::vector<BlockBreakEffect*> bursts = childrenOf<BlockBreakEffect>(board.get());
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getLocalZOrder(), GridPanel::kPropEffectZ);
    EXPECT_EQ(bursts[0]->getPosition(), target->getPosition());
    ASSERT_NE(bursts[0]->getShaderNode(), nullptr);
    // Four cells wide, as a cell here is 100.
    EXPECT_FLOAT_EQ(bursts[0]->getShaderNode()->getContentSize().width, 400.0f);

    // Dying for 1.0 s, then dead; the burst is taken away at 1.1 s.
    engine::testing::advance(0.95);
    EXPECT_EQ(target->getState(), BLOCK_STATE_DYING);
    engine::testing::advance(0.1);
    EXPECT_EQ(target->getState(), BLOCK_STATE_DEAD);
    EXPECT_FALSE(target->isVisible());
    // At 1.05 s the tile is already dead but its burst is still on the board; the two end
    // separately.
    EXPECT_EQ(childrenOf<BlockBreakEffect>(board.get()).size(), 1u);
    engine::testing::advance(0.1);
    EXPECT_TRUE(childrenOf<BlockBreakEffect>(board.get()).empty());

    // The target pointer is not used past this point, since settling takes the dead tile off.
    // Level 4 then drops from row 1 to row 0.
    settle(board);
    EXPECT_EQ(layout(board), (std::vector<std::string>{"4@0,0", "5@1,0"}));
}

TEST_F(BoardPropsTest, HammerOnAnEmptyCellDoesNothing) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0");
    sounds();
    // An unchanged child count shows that no burst was added, either beside the tile or in the
    // empty cell above it.
    const size_t children = board->getChildren().size();
    board->breakBlock(1, 0);
    board->breakBlock(0, 1);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(board->getChildren().size(), children);
    EXPECT_EQ(board->getBlocks()[0]->getState(), BLOCK_STATE_NORMAL);
}

TEST_F(BoardPropsTest, HammerOnAFallingTileBreaksItAndItStaysDoomedWhenItLands) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->fallABlockGroup(single(5), 0);  // 12 rows at 12 cells a second: lands at 1.0 s
    engine::testing::advance(0.2);
    ASSERT_EQ(board->getBlocks().size(), 1u);
    ColorBlock* falling = board->getBlocks()[0];
    // The tile is still near row 9.6, but the hammer finds it by the cell it is heading for.
    board->breakBlock(0, 0);
    EXPECT_EQ(falling->getState(), BLOCK_STATE_DYING);
    engine::testing::advance(0.9);  // landed at 1.0 s
    EXPECT_EQ(falling->getGridY(), 0);
    // Landing must set the row without putting the state back to normal, or the broken tile would
    // come back to life.
    EXPECT_EQ(falling->getState(), BLOCK_STATE_DYING);
    EXPECT_TRUE(board->getColumnHighlights().empty());
    engine::testing::advance(0.15);  // 1.0 s after the break
    EXPECT_EQ(falling->getState(), BLOCK_STATE_DEAD);
    settle(board);
    EXPECT_TRUE(board->getBlocks().empty());
    // The tile landed while dying, so it must leave this list too and not only the list of blocks.
    EXPECT_TRUE(board->getLandedBlocks().empty());
}

TEST_F(BoardPropsTest, HammerOnAMergingTileEndsItsMergeWithoutAScore) {
    engine::RefPtr<GridPanel> board = makeBoard();
    stack(board, 0, {1, 1});
    board->fallABlockGroup(single(1), 1);
    engine::testing::advance(1.1);
    board->checkBlockMerge();  // (1, 0) landed last: the group flows into it
    // The cast is needed because tileAt hands back a pointer to const.
    ColorBlock* start = const_cast<ColorBlock*>(tileAt(board, 1, 0));
    ASSERT_EQ(start->getState(), BLOCK_STATE_MERGING);
    // Taken after the merge has begun, so any points that appear later could come only from the
    // merge finishing.
    const int score = record()->getScore();
    board->breakBlock(1, 0);
    EXPECT_EQ(start->getState(), BLOCK_STATE_DYING);
    engine::testing::advance(0.9);  // the merge would have ended by now
    EXPECT_EQ(start->getState(), BLOCK_STATE_DYING);
    EXPECT_FALSE(board->isNeedCheckMerge());
    settle(board);
    // The two tiles that were flowing into the broken one are gone as well, and no merged tile
    // takes their place.
    EXPECT_TRUE(board->getBlocks().empty());
    EXPECT_EQ(record()->getScore(), score);
    EXPECT_EQ(board->getMergeCount(), 0);
}

TEST_F(BoardPropsTest, BreakSoundsAreAtLeast200MillisecondsApart) {
    struct Case {
        double gap;  // between the first two breaks; the third follows in the same frame as the second
        int breakSounds;
    };
    const Case cases[] = {{0.0, 1}, {0.1, 1}, {0.19, 1}, {0.25, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        engine::testing::stop();
        startEngine(false);
        engine::RefPtr<GridPanel> board = filledBoard(1);
        // Puts the first break more than 200 ms after the start of the case.
        engine::testing::advance(0.5);
        board->breakBlock(0, 0);
        if (c.gap > 0) engine::testing::advance(c.gap);
        board->breakBlock(1, 0);
        board->breakBlock(2, 0);
        EXPECT_EQ(count(sounds(), kBreak), c.breakSounds);
        // The limit silences the sound only; all three tiles break whatever the gap.
        EXPECT_EQ(countInState(board, BLOCK_STATE_DYING), 3);
    }
}

// ---------------------------------------------------------------- bomb

TEST_F(BoardPropsTest, BombCatchesTheSquareAroundItsCellInsideTheGrid) {
    struct Case {
        int x, y;
        int caught;
    };
    // Rows 0-3 full on 7 columns: a corner catches 4, an edge 6, the middle 9; above the tiles fewer.
    const Case cases[] = {{0, 0, 4}, {6, 0, 4}, {3, 0, 6}, {0, 2, 6}, {6, 1, 6}, {3, 2, 9}, {3, 4, 3}, {3, 6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        engine::testing::stop();
        startEngine(false);
        engine::RefPtr<GridPanel> board = filledBoard(4);
        board->bombBlock(c.x, c.y);
        EXPECT_EQ(sounds(), (Sounds{kBomb}));
        std::vector<engine::ParticleSystem*> blasts = childrenOf<engine::ParticleSystem>(board.get());
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_EQ(blasts[0]->getLocalZOrder(), GridPanel::kPropEffectZ);
        // The blast sits at the centre of its cell: (3, 2) gives (350, 250).
        EXPECT_EQ(blasts[0]->getPosition(), engine::Vec2((c.x + 0.5f) * 100.0f, (c.y + 0.5f) * 100.0f));
        EXPECT_FLOAT_EQ(blasts[0]->getSpeed(), 220.0f);
        // Just past the 0.5 s at which bombed tiles die. Nothing cleans up in between, so the dead
        // tiles are still listed at their cells for the loop below.
        engine::testing::advance(0.55);
        EXPECT_EQ(countInState(board, BLOCK_STATE_DEAD), c.caught);
        for (const ColorBlock* b : board->getBlocks()) {
            bool inSquare = std::abs(b->getGridX() - c.x) <= 1 && std::abs(b->getGridY() - c.y) <= 1;
            EXPECT_EQ(b->getState() == BLOCK_STATE_DEAD, inSquare);
        }
    }
}

TEST_F(BoardPropsTest, ABombedTileStaysNormalAndInPlaceUntilItDies) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0#4-1-0");
    ASSERT_EQ(board->getBlocks().size(), 2u);
    ColorBlock* bombed = board->getBlocks()[0];
    board->bombBlock(0, 0);
    engine::testing::advance(0.45);
    EXPECT_EQ(bombed->getState(), BLOCK_STATE_NORMAL);
    // A pending bomb does not make the board count as busy, so code that relies on this check can
    // run while tiles are doomed.
    EXPECT_TRUE(board->isAllBlockNormal());
    EXPECT_EQ(board->getBlockByGrid(0, 0), bombed);
    EXPECT_LT(bombed->getScale(), 1.0f);  // shrinking since 0.3 s

    // A tile dropped now counts the bombed one as holding its cell.
    board->fallABlockGroup(single(6), 0);
    // Row 1, because the bombed tile still holds row 0. The drop ends at row 0 once that tile has
    // been taken off.
    EXPECT_EQ(board->getBlocks()[2]->getMoveToGridY(), 1);
    engine::testing::advance(0.1);
    EXPECT_EQ(bombed->getState(), BLOCK_STATE_DEAD);
    // The neighbour at (1, 0) lies within the blast too.
    EXPECT_EQ(board->getBlocks()[1]->getState(), BLOCK_STATE_DEAD);
    settle(board);
    EXPECT_EQ(layout(board), (std::vector<std::string>{"6@0,0"}));
}

// A tile bombed on its way down dies before it lands: taking it off takes its column's highlight too.
TEST_F(BoardPropsTest, AFallingTileBombedBeforeItLandsTakesItsHighlightAway) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->fallABlockGroup(single(5), 2);  // lands at 1.0 s
    engine::testing::advance(0.1);
    ASSERT_EQ(board->getColumnHighlights().size(), 1u);
    // The bomb goes by the tile's current row, unlike the hammer, which reaches a falling tile
    // through its target cell.
    board->bombBlock(2, board->getBlocks()[0]->getGridY());  // where it is now: it dies at 0.6 s, still falling
    // This is 0.7 s after the drop: past the death at 0.6 s and before the landing at 1.0 s, which
    // would itself have cleared the highlight.
    engine::testing::advance(0.6);
    ASSERT_EQ(board->getBlocks()[0]->getState(), BLOCK_STATE_DEAD);
    board->cleanDeathBlock();
    EXPECT_TRUE(board->getBlocks().empty());
    EXPECT_TRUE(board->getColumnHighlights().empty());
}

TEST_F(BoardPropsTest, BombOnAnEmptyCellStillBlastsAndSounds) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->bombBlock(3, 3);
    EXPECT_EQ(sounds(), (Sounds{kBomb}));
    // The effect belongs to the cell and not to a tile, whereas the hammer adds nothing on an
    // empty cell.
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(board.get()).size(), 1u);
}

// ---------------------------------------------------------------- lightning

TEST_F(BoardPropsTest, LightningStrikesItsRowWithAFlashAcrossTheBoard) {
    engine::RefPtr<GridPanel> board = filledBoard(3);
    board->lightingShockBlock(1);
    EXPECT_EQ(sounds(), (Sounds{kLightning}));
    std::vector<engine::Sprite*> flashes = boardSprites(board);
    ASSERT_EQ(flashes.size(), 1u);
    engine::Sprite* flash = flashes[0];
    EXPECT_EQ(flash->getLocalZOrder(), GridPanel::kPropEffectZ);
    // The middle of 7 columns and of row 1, with cells of 100.
    EXPECT_EQ(flash->getPosition(), engine::Vec2(350.0f, 150.0f));
    EXPECT_FLOAT_EQ(flash->getContentSize().width * flash->getScale(), 700.0f);
    for (const ColorBlock* b : board->getBlocks()) {
        EXPECT_EQ(b->getState(), b->getGridY() == 1 ? BLOCK_STATE_DYING : BLOCK_STATE_NORMAL);
    }

    // Each struck tile flashes from 0.36 s and dies at 0.76 s; the board's flash is gone after 0.4 s.
    ASSERT_GT(board->getBlocks().size(), 7u);
    // Seven tiles of row 0 come first in the list, so index 7 is the tile at (0, 1).
    ColorBlock* struck = board->getBlocks()[7];
    ASSERT_EQ(struck->getGridY(), 1);
    const size_t faceSprites = childrenOf<engine::Sprite>(struck).size();  // the infinity icon
    engine::testing::advance(0.3);
    EXPECT_EQ(childrenOf<engine::Sprite>(struck).size(), faceSprites);
    // At 0.42 s the tile's own flash has begun and the board's flash has just gone.
    engine::testing::advance(0.12);
    EXPECT_EQ(childrenOf<engine::Sprite>(struck).size(), faceSprites + 1);
    EXPECT_TRUE(boardSprites(board).empty());
    engine::testing::advance(0.3);
    EXPECT_EQ(struck->getState(), BLOCK_STATE_DYING);
    // From 0.72 s to 0.78 s, across the deadline of 0.76 s.
    engine::testing::advance(0.06);
    EXPECT_EQ(countInState(board, BLOCK_STATE_DEAD), 7);
    settle(board);
    // Of 21 tiles 14 remain. Row 2 comes to rest on row 0 with the same levels, such as 1 on 1 in
    // column 0, so this count also expects that settling merges none of them.
    EXPECT_EQ(board->getBlocks().size(), 14u);
    EXPECT_EQ(board->getBlockMaxGridY(), 1);
}

TEST_F(BoardPropsTest, LightningOnAnEmptyRowStillFlashesAndSounds) {
    engine::RefPtr<GridPanel> board = filledBoard(2);
    board->lightingShockBlock(5);
    EXPECT_EQ(sounds(), (Sounds{kLightning}));
    ASSERT_EQ(boardSprites(board).size(), 1u);
    // Row 5 has its centre at 5.5 cells, although only rows 0 and 1 hold tiles.
    EXPECT_EQ(boardSprites(board)[0]->getPosition(), engine::Vec2(350.0f, 550.0f));
    EXPECT_EQ(countInState(board, BLOCK_STATE_NORMAL), 14);
}

// ---------------------------------------------------------------- dying times

TEST_F(BoardPropsTest, StruckTilesDieAfterTheirProp) {
    struct Case {
        const char* prop;
        int stateAtOnce;
        double diesAt;
    };
    const Case cases[] = {
        {"hammer", BLOCK_STATE_DYING, 1.0}, {"lightning", BLOCK_STATE_DYING, 0.76}, {"bomb", BLOCK_STATE_NORMAL, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        engine::testing::stop();
        startEngine(false);
        engine::RefPtr<GridPanel> board = makeBoard();
        board->setBlockData("3-2-0#4-2-2");  // out of the bomb's reach
        ASSERT_EQ(board->getBlocks().size(), 2u);
        ColorBlock* tile = board->getBlocks()[0];
        // Held as a string so that == below compares text and not pointers.
        const std::string prop = c.prop;
        if (prop == "hammer") board->breakBlock(2, 0);
        if (prop == "lightning") board->lightingShockBlock(0);
        if (prop == "bomb") board->bombBlock(2, 0);
        EXPECT_EQ(tile->getState(), c.stateAtOnce);
        // Checks 0.04 s before the deadline and then 0.01 s after it; for the hammer that is 0.96
        // s and 1.01 s.
        engine::testing::advance(c.diesAt - 0.04);
        EXPECT_EQ(tile->getState(), c.stateAtOnce);
        engine::testing::advance(0.05);
        EXPECT_EQ(tile->getState(), BLOCK_STATE_DEAD);

        // The game loop takes it off and gravity lowers the tile above.
        board->cleanDeathBlock();
        // Removing a dead tile must ask for a gravity check, otherwise the tile at row 2 would
        // stay hanging.
        EXPECT_TRUE(board->getIsNeedCheckMove());
        settle(board);
        EXPECT_EQ(layout(board), (std::vector<std::string>{"4@2,0"}));
    }
}

// ---------------------------------------------------------------- second chance

TEST_F(BoardPropsTest, ReviveBreaksTheThreeBottomRowsInOrderAndClearsTheFullFlag) {
    engine::RefPtr<GridPanel> board = makeBoard(3, 5);
    // Column 0 full to the top, then one more tile dropped onto it waits above the grid.
    board->setBlockData("2-0-4#1-0-0#2-1-0#3-0-1#4-0-2#1-2-2#5-0-3#6-1-3");
    // Column 0 already holds rows 0 to 4, so this tile's place is row 5, outside a grid of 5 rows,
    // and that makes the panel full.
    board->fallABlockGroup(single(7), 0);
    engine::testing::advance(0.5);
    ASSERT_TRUE(board->isPanelFull());
    sounds();

    board->revive();
    // The flag is cleared at once, a full second before the first tile breaks.
    EXPECT_FALSE(board->isPanelFull());
    EXPECT_EQ(sounds(), (Sounds{kClean}));
    // Sorted by row then column; the tiles of rows 0-2 break in that order.
    const std::vector<std::string> order = {"1@0,0", "2@1,0", "3@0,1", "4@0,2", "1@2,2"};
    std::vector<ColorBlock*> lower;
    for (ColorBlock* b : board->getBlocks()) {
        // Gathered before any time passes and in list order, so index i is also the tile's place
        // in the break order.
        if (b->getGridY() <= 2) lower.push_back(b);
    }
    ASSERT_EQ(lower.size(), order.size());
    std::vector<double> brokeAt(lower.size(), -1.0);
    double t = 0.0;
    // Steps one frame at a time and notes the first frame in which each tile has left the normal
    // state; -1 means not yet. Two seconds are enough, as the fifth break comes at 1.48 s.
    while (t < 2.0) {
        engine::testing::advance(kFrame);
        t += kFrame;
        for (size_t i = 0; i < lower.size(); ++i) {
            if (brokeAt[i] < 0 && lower[i]->getState() != BLOCK_STATE_NORMAL) brokeAt[i] = t;
        }
    }
    for (size_t i = 0; i < lower.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(std::to_string(lower[i]->getBlockLevel()) + "@" + std::to_string(lower[i]->getGridX()) + "," +
                      std::to_string(lower[i]->getGridY()),
                  order[i]);
        // Times are seen only at the end of a frame, hence the tolerance of one frame; the small
        // extra absorbs rounding in the summed time.
        EXPECT_NEAR(brokeAt[i], 1.0 + 0.12 * static_cast<double>(i), kFrame + 1e-6);
    }
    // Breaks 0.12 s apart sound every other time (200 ms limit).
    EXPECT_EQ(count(sounds(), kBreak), 3);
    for (const ColorBlock* b : board->getBlocks()) {
        if (b->getGridY() > 2) {
            EXPECT_NE(b->getState(), BLOCK_STATE_DYING);
        }
    }

    // Gravity then lowers the rest, the tile above the grid included.
    settle(board);
    EXPECT_FALSE(board->isPanelFull());
    // Column 0 loses three tiles, so levels 5, 2 and 7 move from rows 3, 4 and 5 to rows 0, 1 and
    // 2. Level 6 drops to the floor of column 1.
    EXPECT_EQ(layout(board), (std::vector<std::string>{"5@0,0", "6@1,0", "2@0,1", "7@0,2"}));
}

TEST_F(BoardPropsTest, ReviveKeepsTheComboCounters) {
    engine::RefPtr<GridPanel> board = makeBoard();
    stack(board, 0, {1, 1});
    drop(board, single(1), 1);  // one merge: a streak is running
    const int mergeCount = board->getMergeCount();
    const int streak = board->getMergeStreak();
    ASSERT_EQ(mergeCount, 1);
    board->revive();
    // Past the first break at 1.0 s, so the counters are compared after revive has begun to remove
    // tiles.
    engine::testing::advance(1.2);
    EXPECT_EQ(board->getMergeCount(), mergeCount);
    EXPECT_EQ(board->getMergeStreak(), streak);
}

}  // namespace
