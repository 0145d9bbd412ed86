#pragma once
#include <vector>

#include "board/ColorBlock.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

enum BLOCK_GROUP_TYPE : int {
    BLOCK_GROUP_NONE = -1,  // not given a type yet
    BLOCK_GROUP_PAIR = 1,  // two tiles, the only kind handed out
};

// A small arrangement of tiles outside the board: the falling piece or the preview. Each tile's
// gridX/gridY is its cell inside the piece, (0, 0) at the lower-left corner.
class BlockGroup : public engine::Node {
public:
    static engine::RefPtr<BlockGroup> create(float gridWidth, int xBlockCount, int yBlockCount);
    bool initWithParam(float gridWidth, int xBlockCount, int yBlockCount);

    virtual float getGridWidth() const { return gridWidth; }
    virtual int getXBlockCount() const { return xBlockCount; }
    virtual int getYBlockCount() const { return yBlockCount; }
    virtual BLOCK_GROUP_TYPE getGroupType() const { return groupType; }
    virtual void setGroupType(BLOCK_GROUP_TYPE type) { groupType = type; }

    // Ignored outside the piece's cells.
    void addABlock(int level, int x, int y);
    void cleanAllBlocks();
    void resetBlocksLocation();
    // The quarter turn, clockwise with rows counted upward.
    void transform();
    bool isEmpty() const { return blocks.empty(); }
    // A copy of the tile list holding its own reference on each tile.
    engine::RefVector<ColorBlock> getBlockList() const { return blocks; }
    // Takes over the other piece's type, counts and tile levels, with tiles of this piece's cell size.
    void setBlockPropertyByGroup(BlockGroup* other);

    // One tile of a piece: its level and its cell.
    struct Cell {
        int level = 1;
        int x = 0;
        int y = 0;
    };
    // Becomes a piece of this type and counts with these tiles (cells outside it are left out).
    // The tiles it holds as made are given the new levels and cells; only the rest are made anew.
    void setBlocks(BLOCK_GROUP_TYPE type, int xCount, int yCount, const std::vector<Cell>& cells);
    // Takes the tile out of the piece (off its node, its actions and schedules kept) and answers
    // it; null when the tile is not the piece's.
    engine::RefPtr<ColorBlock> releaseBlock(ColorBlock* block);

private:
    void updateContentSize();

    float gridWidth = 0.0f;
    int xBlockCount = 1;
    int yBlockCount = 1;
    BLOCK_GROUP_TYPE groupType = BLOCK_GROUP_NONE;
    engine::RefVector<ColorBlock> blocks;
};
