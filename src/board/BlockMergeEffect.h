#pragma once
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class KtShaderNode;

// The streak of a tile flowing into its neighbour: one cell wide, two high, the tile's cell at the
// bottom. The tile rotates it towards the target. It is never removed by itself: it goes with the
// tile, which is taken off the board at the end of its merge.
class BlockMergeEffect : public engine::Node {
public:
    static engine::RefPtr<BlockMergeEffect> create(const engine::Color4B& colour, float width, float height,
                                                   float duration);
    ~BlockMergeEffect() override;

    virtual bool initWithParam(const engine::Color4B& colour, float width, float height, float duration);

    // The streak's lifetime is over (also when it has nothing to draw with).
    bool isEffectEnd() const;
    KtShaderNode* getShaderNode() const { return shaderNode.get(); }

private:
    engine::RefPtr<KtShaderNode> shaderNode;
};
