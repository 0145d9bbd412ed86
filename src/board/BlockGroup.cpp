/*
 * Keeps a falling or preview piece as a list of tiles that are also child nodes, with every tile's
 * cell inside the piece's column and row counts. Changes go to the tiles' grid cells first, and
 * their screen positions are then derived from those cells. Copying a piece passes through plain
 * cells, so the receiving piece fills itself with its own tiles, reusing those it can.
 */
#include "board/BlockGroup.h"

#include <utility>

engine::RefPtr<BlockGroup> BlockGroup::create(float gridWidth, int xBlockCount, int yBlockCount) {
    return engine::makeRef<BlockGroup>(
        [&](BlockGroup& g) { return g.initWithParam(gridWidth, xBlockCount, yBlockCount); });
}

bool BlockGroup::initWithParam(float width, int countX, int countY) {
    if (!Node::init()) return false;
    gridWidth = width;
    xBlockCount = countX;
    yBlockCount = countY;
    updateContentSize();
    return true;
}

void BlockGroup::updateContentSize() {
    setContentSize(
        engine::Size(static_cast<float>(xBlockCount) * gridWidth, static_cast<float>(yBlockCount) * gridWidth));
}

// Nothing checks whether the cell is already taken, so a second call for the same cell stacks two
// tiles there.
void BlockGroup::addABlock(int level, int x, int y) {
    if (x < 0 || x >= xBlockCount || y < 0 || y >= yBlockCount) return;
    engine::RefPtr<ColorBlock> block = ColorBlock::create(level, gridWidth, true);
    if (!block) return;
    block->setGridX(x);
    block->setGridY(y);
    addChild(block);
    block->updateGridPosition();
    blocks.pushBack(block);
}

void BlockGroup::cleanAllBlocks() {
    engine::RefVector<ColorBlock> old;
    // The list is emptied before the tiles leave the node; the local copy holds them until the
    // loop is done.
    old.swap(blocks);
    for (ColorBlock* block : old) block->removeFromParent();
}

void BlockGroup::resetBlocksLocation() {
    for (ColorBlock* block : blocks) block->updateGridPosition();
}

void BlockGroup::transform() {
    if (xBlockCount < 1 || yBlockCount < 1) return;
    if (!blocks.empty()) {
        for (ColorBlock* block : blocks) {
            int x = block->getGridX();
            int y = block->getGridY();
            block->setGridX(y);
            // In a piece 2 wide and 1 high, (0, 0) goes to (0, 1) and (1, 0) to (0, 0). This needs
            // the old column count, so the counts are swapped only after the loop.
            block->setGridY(xBlockCount - 1 - x);
        }
    }
    std::swap(xBlockCount, yBlockCount);
    resetBlocksLocation();
}

void BlockGroup::setBlockPropertyByGroup(BlockGroup* other) {
    if (!other || other == this) return;
    std::vector<Cell> cells;
    cells.reserve(other->blocks.size());
    for (ColorBlock* block : other->blocks)
        cells.push_back({block->getBlockLevel(), block->getGridX(), block->getGridY()});
    setBlocks(other->getGroupType(), other->getXBlockCount(), other->getYBlockCount(), cells);
}

void BlockGroup::setBlocks(BLOCK_GROUP_TYPE type, int xCount, int yCount, const std::vector<Cell>& cells) {
    groupType = type;
    xBlockCount = xCount;
    yBlockCount = yCount;
    updateContentSize();
    engine::RefVector<ColorBlock> old;
    old.swap(blocks);
    size_t reused = 0;
    for (const Cell& cell : cells) {
        if (cell.x < 0 || cell.x >= xBlockCount || cell.y < 0 || cell.y >= yBlockCount) continue;
        ColorBlock* kept = nullptr;
        // Passes each old tile once, stopping at the first fit one; unfit ones leave the node on
        // the way.
        while (reused < old.size() && !kept) {
            ColorBlock* candidate = old[reused++];
            if (candidate->getParent() == this && candidate->isAsMade()) {
                kept = candidate;
            } else {
                candidate->removeFromParent();
            }
        }
        if (!kept) {
            addABlock(cell.level, cell.x, cell.y);
            continue;
        }
        kept->setBlockLevel(cell.level);
        kept->setGridX(cell.x);
        kept->setGridY(cell.y);
        kept->updateGridPosition();
        blocks.pushBack(kept);
    }
    for (; reused < old.size(); ++reused) old[reused]->removeFromParent();
}

engine::RefPtr<ColorBlock> BlockGroup::releaseBlock(ColorBlock* block) {
    // Taken before the erase, which may drop the last other reference to the tile.
    engine::RefPtr<ColorBlock> kept(block);
    if (!block || !blocks.contains(block)) return {};
    blocks.eraseObject(block);
    if (block->getParent() == this) removeChild(block, false);
    return kept;
}
