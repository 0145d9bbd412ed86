/*
 * Plays a tile's burst by placing one shader node at its own centre and giving that node a
 * lifetime. The effect keeps no clock: its end, its switching off and its restart are all passed
 * on to the shader node.
 */
#include "board/BlockBreakEffect.h"

#include <cmath>

#include "engine/base/Log.h"
#include "widgets/KtShaderNode.h"

engine::RefPtr<BlockBreakEffect> BlockBreakEffect::create(engine::Color4B colour, float size) {
    return engine::makeRef<BlockBreakEffect>([&](BlockBreakEffect& e) { return e.initEffect(colour, size); });
}

BlockBreakEffect::~BlockBreakEffect() = default;

bool BlockBreakEffect::initEffect(engine::Color4B colour, float size) {
    if (!Node::init()) return false;
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negative sizes.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        engine::log("BlockBreakEffect: refusing a burst of size %g", static_cast<double>(size));
        return false;
    }
    shaderNode = KtShaderNode::create("", "shaders/rectbreak.frag", size, size);
    if (!shaderNode) return false;
    shaderNode->setMainColor(colour);
    shaderNode->setLifeTime(kLifeTime);
    shaderNode->setPosition(0.0f, 0.0f);
    addChild(shaderNode);
    return true;
}

bool BlockBreakEffect::isEffectEnd() const { return !shaderNode || shaderNode->isLifeEnd(); }

void BlockBreakEffect::disabeEffect() {
    if (shaderNode) shaderNode->setIsEnable(false);
}

void BlockBreakEffect::resetEffect() {
    if (shaderNode) shaderNode->revive();
}
