/*
 * Holds animations by name in a single instance, made on first use and registered for release at
 * that moment.
 */
#include "engine/scene/AnimationCache.h"

#include "engine/base/Singletons.h"

namespace engine {

namespace {
AnimationCache* g_cache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!g_cache) {
        g_cache = new AnimationCache();
        registerSingletonRelease(&AnimationCache::destroyInstance);
    }
    return g_cache;
}

void AnimationCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A name already in use gets the new animation, and the cache drops its reference to the old
    // one. Null or an empty name changes nothing.
    if (animation && !name.empty()) animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

}  // namespace engine
