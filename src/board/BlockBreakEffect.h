#pragma once
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class KtShaderNode;

// The one-second burst where a tile breaks, on a square `size` wide centred on the tile. Its owner
// removes it once it is over; the prop guides switch it off and restart it instead.
class BlockBreakEffect : public engine::Node {
public:
    static constexpr float kLifeTime = 1.0f;

    static engine::RefPtr<BlockBreakEffect> create(engine::Color4B colour, float size);
    ~BlockBreakEffect() override;

    bool initEffect(engine::Color4B colour, float size);

    // The burst is over (also when it has nothing to draw with).
    bool isEffectEnd() const;
    // Stops drawing until the next resetEffect.
    void disabeEffect();
    // Plays the burst again from its start.
    void resetEffect();
    KtShaderNode* getShaderNode() const { return shaderNode.get(); }

private:
    engine::RefPtr<KtShaderNode> shaderNode;
};
