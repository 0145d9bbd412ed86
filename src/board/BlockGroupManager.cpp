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
        engine::registerSingletonRelease(&BlockGroupManager::releaseInstance);
    }
    return slot.get();
}

void BlockGroupManager::releaseInstance() { instanceSlot().reset(); }

int BlockGroupManager::levelForDraw(int maxLevel, int draw) {
    int low = maxLevel - maxLevel / 5 - 6;
    if (low < 1) low = 1;
    int high = maxLevel > 3 ? maxLevel : 3;
    // Single precision on purpose: the drawn levels must match the game's earlier versions.
    float scaled = static_cast<float>(draw);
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

engine::RefPtr<BlockGroup> BlockGroupManager::createBlockGroup(float gridWidth) {
    int a = randomNum();
    int b = randomNum();
    engine::RefPtr<BlockGroup> group = BlockGroup::create(gridWidth, 2, 1);
    if (!group) return {};
    group->setGroupType(BLOCK_GROUP_PAIR);
    group->addABlock(a, 0, 0);
    group->addABlock(b, 1, 0);
    return group;
}
