#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "widgets/KtShaderEffect.h"

// A sprite whose picture goes through an exchangeable fragment shader. Without an effect it
// draws as any sprite.
class KtShaderSprite : public engine::Sprite {
public:
    static engine::RefPtr<KtShaderSprite> create(const std::string& file);  // nothing when unreadable
    static engine::RefPtr<KtShaderSprite> createWithSpriteFrame(engine::SpriteFrame* frame);
    static engine::RefPtr<KtShaderSprite> createWithSpriteFrameName(const std::string& name);  // from the cache

    ~KtShaderSprite() override;

    // Holds the effect (one reference) and draws through its program; null goes back to the
    // standard program.
    void setEffect(KtShaderEffect* effect);
    KtShaderEffect* getEffect() const { return effect_.get(); }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

private:
    engine::RefPtr<KtShaderEffect> effect_;
};
