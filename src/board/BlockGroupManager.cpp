/*
 * Draws pairs of tile levels from a range that moves up with the stored maximum level, and builds
 * pieces from them. drawPiece only decides the levels; createBlockGroup turns such a draw into
 * nodes. The single instance is made on first use and dropped by the engine's singleton release.
 */
#include "board/BlockGroupManager.h"

#include "data/LevelData.h"
#include "engine/base/Random.h"
#include "engine/base/Singletons.h"

namespace {
engine::RefPtr<BlockGroupManager>& instanceSlot() {
    static engine::RefPtr<BlockGroupManager> instance;
    return instance;
}
}  // namespace

BlockGroupManager* BlockGroupManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<BlockGroupManager>();
        if (!slot) return nullptr;
        // Registered only when an instance is made, so one made after a release is registered
        // again.
        engine::registerSingletonRelease(&BlockGroupManager::releaseInstance);
    }
    return slot.get();
}

void BlockGroupManager::releaseInstance() { instanceSlot().reset(); }

int BlockGroupManager::levelForDraw(int maxLevel, int draw) {
    // For a maximum of 20 this gives 20 - 4 - 6 = 10, so levels 10 to 19 are drawn. For 2 it gives
    // -4, raised to 1, and with high at 3 the levels are 1 and 2.
    int low = maxLevel - maxLevel / 5 - 6;
    if (low < 1) low = 1;
    int high = maxLevel > 3 ? maxLevel : 3;
    // Single precision on purpose: the drawn levels must match the game's earlier versions.
    float scaled = static_cast<float>(draw);
    // Brings the draw to 0..1 and then to 0..1000. The largest draws round up to exactly 1.0, and
    // the remainder below still keeps 1000 in range.
    scaled = scaled * (1.0f / 2147483648.0f);
    scaled = scaled * 1000.0f;
    int r = static_cast<int>(scaled);
    int span = high - low;
    if (span <= 0) return low;  // only for absurd stored levels
    return low + r % span;
}

int BlockGroupManager::randomNum() {
    LevelData* record = LevelData::getInstance();
    int maxLevel = record ? record->getMaxNumLevel() : 2;
    return levelForDraw(maxLevel, engine::randomInt());
}

BlockGroupManager::Piece BlockGroupManager::drawPiece() {
    Piece piece;
    piece.type = BLOCK_GROUP_PAIR;
    piece.xCount = 2;
    piece.yCount = 1;
    const int a = randomNum();
    const int b = randomNum();
    piece.cells = {{a, 0, 0}, {b, 1, 0}};
    return piece;
}

engine::RefPtr<BlockGroup> BlockGroupManager::createBlockGroup(float gridWidth) {
    const Piece piece = drawPiece();
    engine::RefPtr<BlockGroup> group = BlockGroup::create(gridWidth, piece.xCount, piece.yCount);
    if (!group) return {};
    group->setBlocks(piece.type, piece.xCount, piece.yCount, piece.cells);
    return group;
}
