/*
 * Draws a merge streak with one shader node, which gets the duration twice: as shader data to pace
 * the picture and as a lifetime to end it. Both must stay equal, or the drawing would stop before
 * or after its animation does.
 */
#include "board/BlockMergeEffect.h"

#include <cmath>

#include "engine/base/Log.h"
#include "widgets/KtShaderNode.h"

engine::RefPtr<BlockMergeEffect> BlockMergeEffect::create(const engine::Color4B& colour, float width, float height,
                                                          float duration) {
    return engine::makeRef<BlockMergeEffect>(
        [&](BlockMergeEffect& e) { return e.initWithParam(colour, width, height, duration); });
}

BlockMergeEffect::~BlockMergeEffect() = default;

bool BlockMergeEffect::initWithParam(const engine::Color4B& colour, float width, float height, float duration) {
    if (!Node::init()) return false;
    // The negated comparisons also refuse NaN. The duration only has to be finite, so zero and
    // negative values pass this check.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(duration)) {
        engine::log("BlockMergeEffect: refusing a streak of %g x %g lasting %g s", static_cast<double>(width),
                    static_cast<double>(height), static_cast<double>(duration));
        return false;
    }
    shaderNode = KtShaderNode::create("", "shaders/rect_merge.frag", width, height);
    if (!shaderNode) return false;
    shaderNode->setMainColor(colour);
    // The shader paces its animation by the duration; the node stops drawing once it is over.
    shaderNode->setExtraData(duration, 0.0f, 0.0f, 0.0f);
    shaderNode->setLifeTime(duration);
    shaderNode->setPosition(0.0f, 0.0f);
    addChild(shaderNode);
    return true;
}

// Without a shader node the answer is true, so a caller waiting for the end is not held up.
bool BlockMergeEffect::isEffectEnd() const { return !shaderNode || shaderNode->isLifeEnd(); }
