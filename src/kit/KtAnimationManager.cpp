/*
 * Builds animations by counting up numbered frame names and collecting the frames that exist.
 * Atlas frames go through the engine's animation cache, which is asked first and filled only after
 * a successful build. Picture files take a separate route that makes a new animation on each call.
 * Failures are answered with an empty pointer, so callers must check the result before running it.
 */
#include "kit/KtAnimationManager.h"

#include <new>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

KtAnimationManager* g_animationManager = nullptr;

// Frame names were printed into a 64-byte buffer once; longer ones are cut the same way.
constexpr size_t kMaxFrameNameLength = 63;

// The base name is text, never a format: a '%' in it stays a '%'.
std::string numberedName(const std::string& base, int index) {
    // "flash" with index 3 gives "flash_3.png". A base of 57 characters just fits with a one-digit
    // index (63 in all), but index 10 makes 64 and loses the final "g", so that frame is looked up
    // under the cut name.
    std::string name = base + "_" + std::to_string(index) + ".png";
    if (name.size() > kMaxFrameNameLength) name.resize(kMaxFrameNameLength);
    return name;
}

}  // namespace

KtAnimationManager* KtAnimationManager::getInstance() {
    if (!g_animationManager) {
        g_animationManager = new (std::nothrow) KtAnimationManager();
        // Nothing is registered when the allocation fails, and the next call tries again.
        if (!g_animationManager) return nullptr;
        engine::registerSingletonRelease(&KtAnimationManager::releaseInstance);
    }
    return g_animationManager;
}

void KtAnimationManager::releaseInstance() {
    KtAnimationManager* old = g_animationManager;
    g_animationManager = nullptr;
    if (old) old->release();
}

engine::RefPtr<engine::Animation> KtAnimationManager::getAnimationByName(const char* name, int count, float delay) {
    // An empty base is refused as well as null, since the name is also the cache key.
    if (!name || !*name) {
        engine::log("KtAnimationManager: animation without a name");
        return {};
    }
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    if (engine::Animation* known = cache->getAnimation(name)) return engine::RefPtr<engine::Animation>(known);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> found;
    // A zero or negative count gives no turns and ends in the "no frames" answer below. A gap does
    // not stop the search: with frames 0 and 2 present and a count of 3, the animation has two
    // frames.
    for (int i = 0; i < count; ++i) {
        std::string frameName = numberedName(name, i);
        engine::SpriteFrame* frame = frames->getSpriteFrameByName(frameName);
        if (!frame) {
            engine::log("KtAnimationManager: no sprite frame '%s'; left out of '%s'", frameName.c_str(), name);
            continue;
        }
        found.push_back(frame);
    }
    if (found.empty()) {
        // Not cached, so a later request after the atlas is loaded can still succeed.
        engine::log("KtAnimationManager: animation '%s' has no frames; not made", name);
        return {};
    }
    engine::RefPtr<engine::Animation> animation = engine::Animation::createWithSpriteFrames(found, delay, 1);
    // Checked before caching, so a failed build leaves no entry under the name.
    if (!animation) return {};
    cache->addAnimation(animation.get(), name);
    return animation;
}

engine::RefPtr<engine::Animation> KtAnimationManager::getAnimationByNameFromPic(const char* name, int count,
                                                                                float delay) {
    if (!name || !*name) {
        engine::log("KtAnimationManager: picture animation without a name");
        return {};
    }
    engine::RefPtr<engine::Animation> animation = engine::Animation::create();
    if (!animation) return {};
    // addSpriteFrameWithFile logs and leaves out a picture it cannot read.
    for (int i = 0; i < count; ++i) animation->addSpriteFrameWithFile(numberedName(name, i));
    // Tested after the loop because single pictures may fail without spoiling the rest; only a
    // result with no picture at all is given up.
    if (animation->getFrames().empty()) {
        engine::log("KtAnimationManager: picture animation '%s' has no frames; not made", name);
        return {};
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(false);
    return animation;
}

engine::RefPtr<engine::Animation> KtAnimationManager::getAnimationByFirstFrameName(const char* firstFrameName,
                                                                                   int count, float delay) {
    // Null goes on so that getAnimationByName logs and refuses it; building a std::string from it
    // would be undefined.
    if (!firstFrameName) return getAnimationByName(nullptr, count, delay);
    std::string base = firstFrameName;
    // The cut is at the last underscore, whatever follows it: "flash_block_0.png" gives
    // "flash_block", but a bare "flash_block" gives "flash". "_0.png" leaves an empty base, which
    // getAnimationByName refuses.
    size_t cut = base.rfind('_');
    if (cut != std::string::npos) base.resize(cut);
    return getAnimationByName(base.c_str(), count, delay);
}
