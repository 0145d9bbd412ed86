#pragma once
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// Right-to-left reading (Arabic): a row of icon and text is laid out from the right, so every
// place along it is mirrored (x becomes width - x and a left anchor a right one), and text aligns
// right. The order of digits inside a number is the text layout's business and stays as it is.
class RightToLeft {
public:
    // Whether the device language reads from right to left.
    static bool isActive();
    // A place `x` from the reading start of a row `width` wide, from its left edge.
    static float x(float x, float width);
    // An anchor for that place: a left anchor becomes a right one.
    static engine::Vec2 anchor(const engine::Vec2& anchor);
    // Sets the node's anchor and position in a row `width` wide, both mirrored when reading from the right.
    static void place(engine::Node* node, const engine::Vec2& position, float width,
                      const engine::Vec2& anchor = {0.5f, 0.5f});
};
