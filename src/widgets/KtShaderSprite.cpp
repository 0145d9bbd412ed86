/*
 * Draws a sprite through an optional shader effect, which it holds by reference. Attaching an
 * effect first lets it read the size of the sprite's texture, then hands its program state to the
 * sprite; a null effect detaches the current one. Each draw refreshes the effect's uniforms before
 * the base class queues the quad.
 */
#include "widgets/KtShaderSprite.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

engine::RefPtr<KtShaderSprite> KtShaderSprite::create(const std::string& file) {
    return engine::makeRef<KtShaderSprite>([&](KtShaderSprite& s) { return s.initWithFile(file); });
}

engine::RefPtr<KtShaderSprite> KtShaderSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return {};
    return engine::makeRef<KtShaderSprite>([&](KtShaderSprite& s) { return s.initWithSpriteFrame(frame); });
}

engine::RefPtr<KtShaderSprite> KtShaderSprite::createWithSpriteFrameName(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        engine::log("KtShaderSprite: no sprite frame '%s'", name.c_str());
        return {};
    }
    return createWithSpriteFrame(frame);
}

KtShaderSprite::~KtShaderSprite() = default;  // the held effect goes with its reference

void KtShaderSprite::setEffect(KtShaderEffect* effect) {
    // Setting the effect already held changes nothing, and its resolution is not read again.
    if (effect == effect_.get()) return;
    if (effect) effect->setTarget(this);
    effect_ = effect;
    setProgramState(effect ? effect->getProgramState() : nullptr);
}

// The effect's uniforms go in before the sprite's quad is queued, which copies the values.
void KtShaderSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    // A sprite without a texture queues nothing and leaves the effect's uniforms as they were.
    if (!renderer || !texture_) return;
    if (effect_) effect_->updateUniforms();
    Sprite::draw(renderer, transform, flags);
}
