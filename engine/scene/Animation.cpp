/*
 * Fills an animation's frame list, from ready frames or from picture files loaded through the
 * texture cache. Frames are kept in the order added.
 */
#include "engine/scene/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<Animation> Animation::create() { return makeRef<Animation>(); }

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                                    unsigned loops) {
    auto a = create();
    if (!a) return a;
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delay);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) { frames_.pushBack(frame); }

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    // Asking for the width forces the decode: addImage() only finds that the file exists, so a
    // damaged picture shows up here as width 0.
    if (!t || t->getPixelsWide() <= 0) {
        log("Animation: no picture '%s'; frame left out", file.c_str());
        return false;
    }
    addSpriteFrame(SpriteFrame::create(t, Rect(Vec2::ZERO, t->getContentSize())).get());
    return true;
}

}  // namespace engine
