/*
 * Plays seeded random drops on boards of 6, 7 and 8 columns and keeps a second, much simpler
 * account of combo, score and highest level beside the real one. A drop is told to the model, then
 * frames run until the board rests or is full, with freshly started merges reported to the model
 * from inside the board checks. A resting board is compared with the model and scanned for gaps,
 * shared cells and groups that should have merged. A full board starts a new game, where board,
 * record and model have to be reset together or the later comparisons drift apart.
 */
#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "BoardTestSupport.h"
#include "board/BlockGroupManager.h"
#include "engine/base/Random.h"

// Thousands of random drops played with the game loop's order of checks; after every settled moment
// the board must obey the rules whatever happened before.
namespace {

struct Model {
    int mergeCount = 0;
    int lastFallMergeCount = 0;
    int score = 0;
    int maxLevel = 2;
    void onDrop() {
        // Equal counts mean the previous drop merged nothing, so the combo ends here, one drop
        // late. With 2 merges after drop A, drop B stores 2; if B merges nothing, drop C finds 2
        // == 2 and both go back to 0.
        if (mergeCount == lastFallMergeCount) {
            mergeCount = 0;
            lastFallMergeCount = 0;
        } else {
            lastFallMergeCount = mergeCount;
        }
    }
    void onMerge() {
        ++mergeCount;
        // The count is raised first, so the merges of one combo pay 15, 20, 25 and so on.
        score += 5 * mergeCount + 10;
    }
};

class BoardPropertyTest : public BoardFixture, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kRows = 12;
    static constexpr int kDrops = 1200;

    // Merges that a merge check just started: one start tile per group.
    static int startedMerges(const GridPanel* board) {
        int n = 0;
        for (const ColorBlock* t : board->getBlocks()) {
            if (t->getState() == BLOCK_STATE_MERGING && t->getLastMergeDistance() == 0) ++n;
        }
        return n;
    }

    static void noteLevels(const GridPanel* board, Model& model) {
        for (const ColorBlock* t : board->getBlocks()) model.maxLevel = std::max(model.maxLevel, t->getBlockLevel());
    }

    // One frame of the game loop; answers false when the board is full or at rest.
    static bool gameFrame(GridPanel* board, Model& model) {
        if (board->isPanelFull()) return false;
        // The callback has to count before the clock moves, while new groups can still be told by
        // their start tile. Two groups started together give two onMerge calls and pay 15 and 20,
        // not 15 twice.
        const bool worked = runBoardChecks(board, [&] {
            for (int i = startedMerges(board); i > 0; --i) model.onMerge();
        });
        if (!worked) return false;
        engine::testing::advance(kFrame);
        noteLevels(board, model);
        return true;
    }

    static void checkSettled(const GridPanel* board, const Model& model, int drop) {
        SCOPED_TRACE(testing::Message() << "after drop " << drop);
        const int columns = board->getGridCountX();
        // Zero stands for an empty cell, so a tile's level must not be 0 for the two checks on
        // this grid to work.
        std::vector<int> grid(static_cast<size_t>(columns * kRows), 0);
        std::vector<int> height(static_cast<size_t>(columns), 0);
        for (const ColorBlock* t : board->getBlocks()) {
            ASSERT_EQ(t->getState(), BLOCK_STATE_NORMAL);
            ASSERT_GE(t->getGridX(), 0);
            ASSERT_LT(t->getGridX(), columns);
            ASSERT_GE(t->getGridY(), 0);
            ASSERT_LT(t->getGridY(), kRows);
            int& cell = grid[static_cast<size_t>(t->getGridY() * columns + t->getGridX())];
            ASSERT_EQ(cell, 0) << "two tiles in " << t->getGridX() << "," << t->getGridY();
            cell = t->getBlockLevel();
            ++height[static_cast<size_t>(t->getGridX())];
        }
        for (int x = 0; x < columns; ++x) {
            for (int y = 0; y < kRows; ++y) {
                bool filled = grid[static_cast<size_t>(y * columns + x)] != 0;
                // The height is a count of tiles, so it matches the filled rows just when the
                // column is packed. Tiles in rows 0 and 2 give height 2, and row 1 then fails as
                // an empty cell below it.
                ASSERT_EQ(filled, y < height[static_cast<size_t>(x)]) << "column " << x << " has a gap at row " << y;
            }
        }
        ASSERT_LT(largestEqualGroup(grid, columns), 3);
        ASSERT_TRUE(board->getLandedBlocks().empty());
        ASSERT_FALSE(board->getIsNeedCheckMove());
        ASSERT_EQ(record()->getScore(), model.score);
        ASSERT_EQ(record()->getMaxNumLevel(), model.maxLevel);
    }

    static int largestEqualGroup(const std::vector<int>& grid, int columns) {
        std::vector<bool> seen(grid.size(), false);
        int largest = 0;
        for (size_t i = 0; i < grid.size(); ++i) {
            if (!grid[i] || seen[i]) continue;
            int size = 0;
            std::vector<size_t> todo{i};
            seen[i] = true;
            while (!todo.empty()) {
                size_t c = todo.back();
                todo.pop_back();
                ++size;
                int x = static_cast<int>(c) % columns, y = static_cast<int>(c) / columns;
                const std::pair<int, int> steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& s : steps) {
                    int nx = x + s.first, ny = y + s.second;
                    if (nx < 0 || nx >= columns || ny < 0 || ny >= kRows) continue;
                    size_t n = static_cast<size_t>(ny * columns + nx);
                    if (seen[n] || grid[n] != grid[i]) continue;
                    // Marked when pushed, not when popped, or a cell reached from two sides would
                    // be counted twice.
                    seen[n] = true;
                    todo.push_back(n);
                }
            }
            largest = std::max(largest, size);
        }
        return largest;
    }
};

TEST_P(BoardPropertyTest, RandomDropsKeepTheBoardLawful) {
    const int columns = GetParam();
    // A fixed seed for each width makes a failing drop repeatable.
    engine::seedRandom(20240 + static_cast<unsigned>(columns));
    record()->resetLevelData();
    engine::RefPtr<GridPanel> board = makeBoard(columns, kRows, 50.0f);
    Model model;
    int games = 1, merges = 0, bestLevel = 0;
    for (int drop = 0; drop < kDrops; ++drop) {
        engine::RefPtr<BlockGroup> piece = BlockGroupManager::getInstance()->createBlockGroup(50.0f);
        for (int turns = engine::randomInt() % 4; turns > 0; --turns) piece->transform();
        // Drawn after the turns, since they can change the width. A piece 2 wide on 7 columns may
        // start at 0 to 5, which keeps its right side on the board.
        int column = engine::randomInt() % (columns - piece->getXBlockCount() + 1);
        board->fallABlockGroup(piece, column);
        model.onDrop();
        int frames = 0;
        while (gameFrame(board, model)) ASSERT_LT(++frames, 2000) << "the board never settles";
        if (board->isPanelFull()) {
            // Game over: a new game starts on the same board, as a restart does.
            record()->resetLevelData();
            board->resetPanel();
            model = Model();
            ++games;
            // The settled check is skipped, as a tile resting above the grid would fail its row
            // test.
            continue;
        }
        // A fatal assertion leaves just the function it is in; the wrapper is what ends the run at
        // the first bad board.
        ASSERT_NO_FATAL_FAILURE(checkSettled(board, model, drop));
        merges = std::max(merges, model.mergeCount);
        bestLevel = std::max(bestLevel, model.maxLevel);
    }
    // The run must have exercised what it checks: several games, combos and grown tiles.
    EXPECT_GT(games, 2);
    EXPECT_GE(merges, 3);
    EXPECT_GE(bestLevel, 5);
    RecordProperty("games", games);
}

INSTANTIATE_TEST_SUITE_P(Columns, BoardPropertyTest, ::testing::Values(6, 7, 8));

}  // namespace
