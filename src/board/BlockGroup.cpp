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
    setContentSize(engine::Size(static_cast<float>(xBlockCount) * gridWidth, static_cast<float>(yBlockCount) * gridWidth));
}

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
            block->setGridY(xBlockCount - 1 - x);
        }
    }
    std::swap(xBlockCount, yBlockCount);
    resetBlocksLocation();
}

void BlockGroup::setBlockPropertyByGroup(BlockGroup* other) {
    if (!other || other == this) return;
    groupType = other->getGroupType();
    xBlockCount = other->getXBlockCount();
    yBlockCount = other->getYBlockCount();
    updateContentSize();
    cleanAllBlocks();
    for (ColorBlock* block : other->getBlockList()) addABlock(block->getBlockLevel(), block->getGridX(), block->getGridY());
}
