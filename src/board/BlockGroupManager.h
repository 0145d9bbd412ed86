#pragma once
#include <vector>

#include "board/BlockGroup.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// Makes new pieces whose tile levels follow the game's maximum level, so the tiles offered grow
// with the game. Draws from the engine's random numbers.
class BlockGroupManager : public engine::Ref {
public:
    static BlockGroupManager* getInstance();
    static void releaseInstance();

    // A piece's shape and tiles, without the tiles made.
    struct Piece {
        BLOCK_GROUP_TYPE type = BLOCK_GROUP_NONE;
        int xCount = 1;
        int yCount = 1;
        std::vector<BlockGroup::Cell> cells;
    };
    // Two tiles side by side, the first drawn on the left.
    Piece drawPiece();
    // A piece of drawPiece()'s tiles.
    engine::RefPtr<BlockGroup> createBlockGroup(float gridWidth);
    // One level from max - max / 5 - 6 (at least 1) up to below max (below 3 for small max).
    int randomNum();

    // The same rule for a given maximum level and raw draw of rand().
    static int levelForDraw(int maxLevel, int draw);
};
