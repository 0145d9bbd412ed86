#pragma once
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// Where a screen is laid out. The layouts are fractions of a phone's width and height, with texts
// and pictures of fixed sizes; on a window wider than the phone shapes they were made for (a
// tablet, a landscape screen, a widened desktop window) those fractions would push things into
// each other. There a screen is laid out for the widest phone shape instead and shown scaled down
// into a box of that shape, centred, while the background fills the rest of the window. On phone
// shapes the box is the whole window at scale 1 and nothing moves.
struct SafeBox {
    // The widest width : height the menu and the panels are laid out for (a 9:16 phone).
    static constexpr float PHONE_ASPECT = 9.0f / 16.0f;
    // The game screen has rules of its own for tablets up to 3:4.
    static constexpr float TABLET_ASPECT = 3.0f / 4.0f;

    engine::Rect rect;  // the box, in window points
    engine::Size layoutSize;  // the size the layout is made for: the window's, or the widest shape's
    float scale = 1;  // box points per layout point

    static SafeBox get(float maxAspect = PHONE_ASPECT);  // for the running window
    static SafeBox forWindow(const engine::Size& window, float maxAspect = PHONE_ASPECT);
    // The layout size of the running window's box (what screens take as W x H).
    static engine::Size size(float maxAspect = PHONE_ASPECT) { return get(maxAspect).layoutSize; }

    bool isWholeWindow() const { return scale == 1; }
    // Makes `node` the box: at its origin and scale, with the layout's size, so that what is laid
    // out in the node's own points lands in the box.
    void applyTo(engine::Node* node) const;
    // A point of the layout, in window points.
    engine::Vec2 toWindow(const engine::Vec2& layoutPoint) const {
        return {rect.origin.x + scale * layoutPoint.x, rect.origin.y + scale * layoutPoint.y};
    }
};
