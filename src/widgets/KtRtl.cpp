/*
 * Mirrors positions and anchors within a row when the device language is Arabic, and passes them
 * through unchanged otherwise.
 */
#include "widgets/KtRtl.h"

#include "engine/platform/Device.h"
#include "engine/scene/Node.h"

bool KtRtl::isActive() { return engine::Device::getLanguageCode() == "ar"; }

float KtRtl::x(float x, float width) { return isActive() ? width - x : x; }

engine::Vec2 KtRtl::anchor(const engine::Vec2& anchor) {
    return isActive() ? engine::Vec2(1.0f - anchor.x, anchor.y) : anchor;
}

void KtRtl::place(engine::Node* node, const engine::Vec2& position, float width, const engine::Vec2& anchor) {
    if (!node) return;
    // The qualifier is needed because the parameter hides the function of that name.
    node->setAnchorPoint(KtRtl::anchor(anchor));
    node->setPosition(x(position.x, width), position.y);
}
