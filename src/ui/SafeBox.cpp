/*
 * Fits a layout to a window: one no wider than the given aspect is used whole, a wider one gets a
 * centred box of that aspect, full height and scaled down.
 */
#include "ui/SafeBox.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/scene/Node.h"

SafeBox SafeBox::get(float maxAspect) { return forWindow(engine::Director::getInstance()->getWinSize(), maxAspect); }

SafeBox SafeBox::forWindow(const engine::Size& window, float maxAspect) {
    SafeBox box;
    box.rect = {0, 0, window.width, window.height};
    box.layoutSize = window;
    if (window.height <= 0 || maxAspect <= 0 || window.width <= maxAspect * window.height) return box;
    // The window's width with the height of the widest shape, shrunk to the window's height.
    box.layoutSize = {window.width, std::ceil(window.width / maxAspect)};
    // A 1200 x 1600 window at 9:16 has a 1200 x 2134 layout, so the scale is about 0.75 and the
    // box about 900 wide, starting near x = 150.
    box.scale = window.height / box.layoutSize.height;
    const float width = window.width * box.scale;
    box.rect = {(window.width - width) / 2, 0, width, window.height};
    return box;
}

void SafeBox::applyTo(engine::Node* node) const {
    if (!node) return;
    node->setPosition(rect.origin);
    node->setScale(scale);
    node->setContentSize(layoutSize);
}
