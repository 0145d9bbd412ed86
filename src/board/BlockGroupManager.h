#pragma once
#include "board/BlockGroup.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// Makes new pieces whose tile levels follow the game's maximum level, so the tiles offered grow
// with the game. Draws with the C library's rand, which the main menu seeds.
class BlockGroupManager : public engine::Ref {
public:
    static BlockGroupManager* getInstance();
    static void releaseInstance();

    // Two tiles side by side, the first drawn on the left.
    engine::RefPtr<BlockGroup> createBlockGroup(float gridWidth);
    // One level from max - max / 5 - 6 (at least 1) up to below max (below 3 for small max).
    int randomNum();

    // The same rule for a given maximum level and raw draw of rand().
    static int levelForDraw(int maxLevel, int draw);
};
