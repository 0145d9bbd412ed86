#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BlockGroup.h"
#include "board/ColorBlock.h"
#include "board/GridPanel.h"
#include "data/LevelData.h"
#include "engine/testing/Headless.h"
#include "support/BoardChecks.h"

// A fresh headless engine per test; the board tests put their nodes into its running scene so their
// actions run on the virtual clock.
class BoardFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 30.0;

    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }

    static engine::Node* scene() { return engine::testing::currentScene(); }
    static LevelData* record() { return LevelData::getInstance(); }

    // A board in the running scene.
    static engine::RefPtr<GridPanel> makeBoard(int columns = 7, int rows = 12, float width = 100.0f) {
        engine::RefPtr<GridPanel> board = GridPanel::create(width, columns, rows);
        if (board) scene()->addChild(board);
        return board;
    }

    // A piece of one tile, or of two side by side or stacked.
    static engine::RefPtr<BlockGroup> single(int level, float width = 100.0f) {
        engine::RefPtr<BlockGroup> g = BlockGroup::create(width, 1, 1);
        g->addABlock(level, 0, 0);
        return g;
    }
    static engine::RefPtr<BlockGroup> horizontal(int left, int right, float width = 100.0f) {
        engine::RefPtr<BlockGroup> g = BlockGroup::create(width, 2, 1);
        g->addABlock(left, 0, 0);
        g->addABlock(right, 1, 0);
        return g;
    }
    static engine::RefPtr<BlockGroup> vertical(int lower, int upper, float width = 100.0f) {
        engine::RefPtr<BlockGroup> g = BlockGroup::create(width, 1, 2);
        g->addABlock(lower, 0, 0);
        g->addABlock(upper, 0, 1);
        return g;
    }

    // One frame with the game loop's checks in its order; answers false once the board is at rest
    // (nothing busy, no gravity or merge check due).
    static bool loopStep(GridPanel* board) {
        if (!runBoardChecks(board)) return false;
        engine::testing::advance(kFrame);
        return true;
    }

    // Runs the loop until the board rests; answers the frames it took.
    static int settle(GridPanel* board, int maxFrames = 3000) {
        int frames = 0;
        while (frames < maxFrames && loopStep(board)) ++frames;
        return frames;
    }

    static void drop(GridPanel* board, BlockGroup* piece, int column) {
        board->fallABlockGroup(piece, column);
        settle(board);
    }

    // Tiles as "level@x,y" sorted by row then column, for compact board comparisons.
    static std::vector<std::string> layout(const GridPanel* board) {
        std::vector<const ColorBlock*> tiles(board->getBlocks().begin(), board->getBlocks().end());
        std::stable_sort(tiles.begin(), tiles.end(), [](const ColorBlock* a, const ColorBlock* b) {
            if (a->getGridY() != b->getGridY()) return a->getGridY() < b->getGridY();
            return a->getGridX() < b->getGridX();
        });
        std::vector<std::string> out;
        for (const ColorBlock* t : tiles) {
            out.push_back(std::to_string(t->getBlockLevel()) + "@" + std::to_string(t->getGridX()) + "," +
                          std::to_string(t->getGridY()));
        }
        return out;
    }

    static const ColorBlock* tileAt(const GridPanel* board, int x, int y) {
        for (const ColorBlock* t : board->getBlocks()) {
            if (t->getGridX() == x && t->getGridY() == y) return t;
        }
        return nullptr;
    }
};
