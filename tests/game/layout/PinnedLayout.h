#pragma once
// Positions and sizes of a screen's elements pinned as plain numbers, so that a moved element
// fails by its name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace pinned {

// Where an element is: the window point of its anchor (of its box's centre with `centred`, for an
// element whose anchor the layout leaves open), and its size on screen (w or h 0: not pinned).
struct Pin {
    const char* name;
    float x, y;
    float w = 0, h = 0;
    bool centred = false;
};

// A screen's pins on one window of so many device pixels; printed and named by its name.
struct Screen {
    const char* name;
    float screenW, screenH;
    std::vector<Pin> pins;
};
inline void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }
inline std::string screenName(const ::testing::TestParamInfo<Screen>& info) { return info.param.name; }

inline engine::Vec2 worldAnchor(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The node where the pin says, within `tolerance` points.
inline void expectAt(const engine::Node* node, const Pin& pin, float tolerance = 0.05f) {
    ASSERT_NE(node, nullptr) << pin.name;
    const engine::Rect box = node->getWorldBoundingBox();
    const engine::Vec2 at = pin.centred ? engine::Vec2(box.getMidX(), box.getMidY()) : worldAnchor(node);
    EXPECT_NEAR(at.x, pin.x, tolerance) << pin.name << " x";
    EXPECT_NEAR(at.y, pin.y, tolerance) << pin.name << " y";
    if (pin.w > 0) {
        EXPECT_NEAR(box.size.width, pin.w, tolerance) << pin.name << " width";
    }
    if (pin.h > 0) {
        EXPECT_NEAR(box.size.height, pin.h, tolerance) << pin.name << " height";
    }
}

}  // namespace pinned
