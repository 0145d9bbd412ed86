/*
 * Mirrors places along a row when the language code is ar and passes them through otherwise: in a
 * row 200 wide, x 30 becomes 170.
 */
#include "widgets/RightToLeft.h"

#include "engine/platform/Device.h"
#include "engine/scene/Node.h"

bool RightToLeft::isActive() { return engine::Device::getLanguageCode() == "ar"; }

float RightToLeft::x(float x, float width) { return isActive() ? width - x : x; }

engine::Vec2 RightToLeft::anchor(const engine::Vec2& anchor) {
    return isActive() ? engine::Vec2(1.0f - anchor.x, anchor.y) : anchor;
}

void RightToLeft::place(engine::Node* node, const engine::Vec2& position, float width, const engine::Vec2& anchor) {
    if (!node) return;
    // Qualified because the parameter hides the method of that name.
    node->setAnchorPoint(RightToLeft::anchor(anchor));
    node->setPosition(x(position.x, width), position.y);
}
