#include <algorithm>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/testing/Headless.h"
#include "kit/KtTools.h"

namespace {

using Layout = std::vector<std::string>;

class SavedBoardTest : public BoardFixture {
protected:
    // Tiles as "level@x,y" in list order, which is the order of the saved text.
    static Layout inListOrder(const GridPanel* board) {
        Layout out;
        for (const ColorBlock* t : board->getBlocks()) {
            out.push_back(std::to_string(t->getBlockLevel()) + "@" + std::to_string(t->getGridX()) + "," +
                          std::to_string(t->getGridY()));
        }
        return out;
    }
};

TEST_F(SavedBoardTest, TheTextFollowsTheTileListAndAnEmptyBoardGivesNothing) {
    engine::RefPtr<GridPanel> board = makeBoard();
    EXPECT_EQ(board->getBlockData(), "");
    drop(board, single(3), 0);
    drop(board, single(4), 1);
    drop(board, single(3), 0);
    EXPECT_EQ(board->getBlockData(), "3-0-0#4-1-0#3-0-1");
}

TEST_F(SavedBoardTest, ReadingKeepsWellFormedPiecesAndSkipsTheRest) {
    struct Case {
        const char* text;
        Layout tiles;  // in list order, on a board of 8 columns and 12 rows
    };
    const Case cases[] = {
        {"", {}},
        {"5-2-0#x#6-9-0#7-1-1", {"5@2,0", "7@1,1"}},
        {"3-0-0#4-1-0#", {"3@0,0", "4@1,0"}},  // a trailing "#"
        {"3-0-0##4-1-0", {"3@0,0", "4@1,0"}},  // an empty piece
        {"#", {}},
        {"3-0#3-0-0-0#3-2#3--1-0", {}},  // wrong part counts
        {"3-1-1-", {"3@1,1"}},  // a trailing "-" adds no part
        {"3-8-0#3-7-12#3-7-11", {"3@7,11"}},  // outside the grid, then its last cell
        {"0-1-1#2-1-1", {"2@1,1"}},  // no level below 1
        {"x-0-0#3-y-0", {"3@0,0"}},  // no digits read as 0
        {" 3-+1-\t2", {"3@1,2"}},  // leading space and a sign
        {"3x-1y-0z", {"3@1,0"}},  // reading stops at the first non-digit
        {"2147483647-0-0#111-1-0#110-2-0#109-3-0",  // above the infinity tile: read as it
         {"110@0,0", "110@1,0", "110@2,0", "109@3,0"}},
        {"2147483648-0-0#99999999999999999999-1-0", {}},  // out of range: malformed
        {"3-4294967296-0#3-0-4294967297", {}},
        {"4-3-3#5-3-3#6-3-3#7-2-3", {"4@3,3", "7@2,3"}},  // one tile a cell: the first one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::RefPtr<GridPanel> board = makeBoard(8, 12);
        board->setBlockData(c.text);
        EXPECT_EQ(inListOrder(board), c.tiles);
        for (const ColorBlock* t : board->getBlocks()) {
            EXPECT_EQ(t->getParent(), board.get());
            EXPECT_EQ(t->getState(), BLOCK_STATE_NORMAL);
            EXPECT_EQ(t->getPosition(), engine::Vec2((t->getGridX() + 0.5f) * 100.0f, (t->getGridY() + 0.5f) * 100.0f));
        }
        board->removeFromParent();
    }
}

TEST_F(SavedBoardTest, SkippedPiecesAreLoggedOnceAndAWellFormedTextIsNot) {
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](engine::LogLevel, const std::string& line) {
        if (line.find("GridPanel") != std::string::npos) lines.push_back(line);
    });
    engine::RefPtr<GridPanel> board = makeBoard(8, 12);
    board->setBlockData("5-2-0#4-1-0#");
    EXPECT_TRUE(lines.empty());
    board->setBlockData("5-2-0#x#6-9-0#7-1-1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("saved board: 2 of 4 pieces"), std::string::npos) << lines[0];
    board->setBlockData("5-2-0#6-2-0#200-1-0");
    engine::setLogSink(previous);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("1 on a cell already taken"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("1 levels above 110"), std::string::npos) << lines[2];
}

// An edited text of thousands of pieces on one cell, or on every cell many times over, restores
// one tile a cell at most, and they do not merge with each other.
TEST_F(SavedBoardTest, StackedPiecesRestoreOneTileACell) {
    std::string stacked;
    for (int i = 0; i < 10000; ++i) stacked += (i ? "#" : "") + std::string("3-0-0");
    std::string everywhere;
    for (int i = 0; i < 10000; ++i)
        everywhere +=
            (i ? "#" : "") + std::to_string(i % 5 + 1) + "-" + std::to_string(i % 7) + "-" + std::to_string(i / 7 % 10);
    engine::RefPtr<GridPanel> board = makeBoard(7, 10);
    board->setBlockData(stacked);
    EXPECT_EQ(inListOrder(board), (Layout{"3@0,0"}));
    drop(board, single(3), 1);  // two equal tiles side by side: no merge
    EXPECT_EQ(inListOrder(board), (Layout{"3@0,0", "3@1,0"}));
    board->setBlockData(everywhere);
    EXPECT_EQ(board->getBlocks().size(), 70u);
}

TEST_F(SavedBoardTest, ReadingReplacesTheBoardAsResetDoes) {
    engine::RefPtr<GridPanel> board = makeBoard();
    drop(board, single(5), 3);
    drop(board, single(1), 0);
    drop(board, single(1), 0);
    drop(board, single(1), 1);  // a merge: the streak counters are running
    ASSERT_EQ(board->getMergeCount(), 1);
    // A removed tile owes gravity.
    board->breakBlock(1, 0);
    engine::testing::advance(1.1);
    board->cleanDeathBlock();
    ASSERT_TRUE(board->getIsNeedCheckMove());
    // One tile landed but not yet examined, one still falling with its column highlight.
    board->fallABlockGroup(single(9), 5);
    engine::testing::advance(1.1);
    board->fallABlockGroup(single(9), 6);
    engine::testing::advance(0.3);
    ASSERT_FALSE(board->getLandedBlocks().empty());
    ASSERT_FALSE(board->getColumnHighlights().empty());
    const engine::RefPtr<ColorBlock> old(board->getBlocks()[0]);

    board->setBlockData("6-3-4");
    EXPECT_EQ(inListOrder(board), (Layout{"6@3,4"}));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(board->getMergeCount(), 0);
    EXPECT_EQ(board->getLastFallMergeCount(), 0);
    EXPECT_EQ(board->getMergeStreak(), 0);
    EXPECT_FALSE(board->isPanelFull());
    EXPECT_FALSE(board->getIsNeedCheckMove());
    EXPECT_FALSE(board->isNeedCheckMerge());
    EXPECT_TRUE(board->getColumnHighlights().empty());

    // Restoring starts no gravity: the tile stays in its row however long the game loop runs.
    EXPECT_EQ(settle(board), 0);
    engine::testing::advance(1.0);
    EXPECT_EQ(inListOrder(board), (Layout{"6@3,4"}));
}

TEST_F(SavedBoardTest, AFullBoardIsNoLongerFullOnceReplaced) {
    engine::RefPtr<GridPanel> board = makeBoard(1, 2);
    board->setBlockData("1-0-0#2-0-1");
    board->fallABlockGroup(single(3), 0);
    ASSERT_TRUE(board->isPanelFull());
    board->setBlockData("");
    EXPECT_FALSE(board->isPanelFull());
    EXPECT_TRUE(board->getBlocks().empty());
}

TEST_F(SavedBoardTest, APlayedBoardRoundTrips) {
    engine::RefPtr<GridPanel> board = makeBoard();
    const int drops[][3] = {{1, 2, 0}, {3, 1, 2}, {1, 1, 4}, {2, 5, 3}, {1, 1, 0}, {7, 6, 5}, {2, 2, 1}, {4, 4, 6}};
    for (const auto& d : drops) drop(board, horizontal(d[0], d[1]), d[2] > 5 ? 5 : d[2]);
    ASSERT_GE(board->getBlocks().size(), 6u);
    const std::string text = board->getBlockData();

    engine::RefPtr<GridPanel> restored = makeBoard();
    restored->setBlockData(text);
    EXPECT_EQ(restored->getBlockData(), text);
    EXPECT_EQ(inListOrder(restored), inListOrder(board));
}

TEST_F(SavedBoardTest, SavingASettledBoardStoresItAtOnce) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0#4-1-0#3-0-1");
    record()->addScore(40);
    board->saveBlockData();
    EXPECT_EQ(record()->getBlocksData(), "3-0-0#4-1-0#3-0-1");
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey("datkajtabycegamedkleskdd", ""),
              "3-0-0#4-1-0#3-0-1");
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("daalelvdkjtldaascore0dj", 0), 40);

    // An empty board stores the empty text: no unfinished game.
    board->setBlockData("");
    board->saveBlockData();
    EXPECT_FALSE(record()->isExistUnfinishedGame());
}

TEST_F(SavedBoardTest, SavingWhileTilesMoveWaitsUntilTheyHaveSettled) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0");
    board->fallABlockGroup(single(5), 1);  // lands after 1.0 s
    board->saveBlockData();
    EXPECT_EQ(record()->getBlocksData(), "");
    engine::testing::advance(0.95);  // retries at 0.3, 0.6 and 0.9 s find it still falling
    EXPECT_EQ(record()->getBlocksData(), "");
    engine::testing::advance(0.3);  // the retry at 1.2 s finds the board at rest
    EXPECT_EQ(record()->getBlocksData(), "3-0-0#5-1-0");
}

TEST_F(SavedBoardTest, SavingWhilePausedLeavesDeadTilesOut) {
    // While paused the game loop does not take dead tiles off; they must neither hold the save back
    // nor be saved.
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0#4-1-0#5-2-0");
    board->breakBlock(1, 0);
    board->saveBlockData();
    engine::testing::advance(0.95);
    EXPECT_EQ(record()->getBlocksData(), "");
    engine::testing::advance(0.3);
    EXPECT_EQ(board->getBlocks().size(), 3u);
    EXPECT_EQ(record()->getBlocksData(), "3-0-0#5-2-0");
}

// Tiles a prop or the second chance has doomed are paid for: no saved board brings them back,
// neither the one stored once the board settles nor one stored before.
TEST_F(SavedBoardTest, DoomedTilesAreNeverSaved) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0#4-1-0#5-2-0#6-4-0");
    board->bombBlock(1, 0);  // the bombed tiles stay normal for half a second
    board->saveBlockData();
    EXPECT_TRUE(board->isSavePending());
    EXPECT_EQ(record()->getBlocksData(), "");
    board->storeBoardAsItStands();
    EXPECT_EQ(record()->getBlocksData(), "6-4-0");
    engine::testing::advance(1.0);
    EXPECT_FALSE(board->isSavePending());
    EXPECT_EQ(record()->getBlocksData(), "6-4-0");

    board->setBlockData("3-0-0#4-0-1#5-0-2#6-0-3#7-1-0");
    board->revive();  // the bottom three rows break from 1 s on
    board->storeBoardAsItStands();
    EXPECT_EQ(record()->getBlocksData(), "6-0-3");
}

// A board stored while a merge runs (the app leaves for the background, or Home is tapped on a
// pause panel before the board settled) is one whole moment: the board the merge ends in, with the
// merge's points and its new top level. Merges that flow from the middle and from the far end,
// stored at every frame of their run, store what the settled board stores once they are over.
TEST_F(SavedBoardTest, ABoardStoredDuringAMergeIsTheBoardAfterItWithItsPoints) {
    const char* kBoard = "datkajtabycegamedkleskdd";
    const char* kScore = "daalelvdkjtldaascore0dj";
    const char* kMaxLevel = "dladkjkemaxdhjflaenum3h";
    struct Case {
        const char* label;
        const char* board;
        int column;  // where the third tile lands, and so where the merge ends
        const char* merged;  // the tile it ends in
    } cases[] = {
        {"into the middle", "3-0-0#3-2-0#5-4-0", 1, "4-1-0"},
        {"from the far end", "3-0-0#3-1-0#5-4-0", 2, "4-2-0"},
    };
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    // The tiles of a text in cell order (gravity sorts the list once the merged tiles are gone).
    auto tiles = [](const std::string& text) {
        std::vector<std::string> pieces = KtTools::ktSplit(text, "#");
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    };
    for (const Case& c : cases) {
        // Frame 0 is the frame the merge check starts the merge in; the last one sees it over.
        for (int frame = 0;; ++frame) {
            SCOPED_TRACE(std::string(c.label) + ", frame " + std::to_string(frame));
            record()->resetLevelData();
            record()->addScore(100);
            engine::RefPtr<GridPanel> board = makeBoard();
            board->setBlockData(c.board);
            board->fallABlockGroup(single(3), c.column);
            while (!board->isAllBlockNormal() || !board->isNeedCheckMerge()) engine::testing::advance(kFrame);
            board->checkBlockMerge();
            ASSERT_FALSE(board->isAllBlockNormal());
            for (int i = 0; i < frame; ++i) loopStep(board);
            const bool over = !board->isSavePending() && board->isAllBlockNormal();
            board->storeBoardAsItStands();
            EXPECT_EQ(tiles(store->getStringForKey(kBoard, "")), (std::vector<std::string>{c.merged, "5-4-0"}))
                << store->getStringForKey(kBoard, "");
            EXPECT_EQ(store->getIntegerForKey(kScore, 0), 115);
            EXPECT_EQ(store->getIntegerForKey(kMaxLevel, 0), 4);
            // Memory still waits for the merge: its points come when it ends, once.
            settle(board);
            EXPECT_EQ(record()->getScore(), 115);
            board->removeFromParent();
            if (over) break;
            ASSERT_LT(frame, 60) << "the merge never ended";
        }
    }
}

// Leaving the screen (Home from a pause taken while tiles moved) stops the wait: the board it was
// settling into is stored then.
TEST_F(SavedBoardTest, LeavingTheScreenStoresAPendingSave) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->setBlockData("3-0-0");
    board->fallABlockGroup(single(5), 1);
    board->saveBlockData();
    engine::testing::advance(0.1);
    ASSERT_EQ(record()->getBlocksData(), "");
    board->removeFromParent();
    EXPECT_EQ(record()->getBlocksData(), "3-0-0#5-1-0");
    EXPECT_FALSE(board->isSavePending());
}

}  // namespace
