#pragma once
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// Where a toast may stand: not over a text or a button of what the player sees (the open modal
// drawn on top, or the screen when none is open), and, while a dialog is open, preferably not over
// the dialog at all.
class ToastPlacement {
public:
    // The open modal drawn on top of the scene, or null.
    static engine::Node* topModal(engine::Node* scene);
    // The nearest place to `wanted` (moving up or down, then any free place) where a box of `size`
    // stays inside the window and covers none of those texts and buttons. False when there is none.
    static bool findPlace(engine::Node* scene, const engine::Size& size, const engine::Vec2& wanted, engine::Vec2& out);
    // The world boxes of the texts and buttons the player reads under `root`, as clipped on screen.
    static std::vector<engine::Rect> readableBoxes(engine::Node* root, const engine::Node* skip = nullptr);
};
