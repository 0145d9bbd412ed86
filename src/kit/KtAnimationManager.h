#pragma once
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Animation.h"

// Frame animations made of numbered sprite frames ("flash_0.png", "flash_1.png", ...). The
// animations made from atlas frames are kept in the engine's animation cache under their base
// name for the life of the process, so a second request returns the same one whatever its count
// or delay. Missing frames are left out; an animation without any frame is not made at all.
class KtAnimationManager : public engine::Ref {
public:
    static KtAnimationManager* getInstance();
    static void releaseInstance();

    // name_0.png ... name_<count-1>.png from the sprite-frame cache, delay seconds each, played once.
    engine::RefPtr<engine::Animation> getAnimationByName(const char* name, int count, float delay);
    // A new, uncached animation of the picture files name_0.png ..., each its own texture.
    engine::RefPtr<engine::Animation> getAnimationByNameFromPic(const char* name, int count, float delay);
    // "flash_block_0.png" asks for "flash_block"; a name without "_" is used whole.
    engine::RefPtr<engine::Animation> getAnimationByFirstFrameName(const char* firstFrameName, int count, float delay);

private:
    KtAnimationManager() = default;
};
