#pragma once
// Shared helpers of the menu panel tests: finding nodes and labels in the running scene.
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/testing/Headless.h"
#include "tests/game/ui/UiTestSupport.h"

namespace menutest {

template <typename T>
void collect(engine::Node* node, std::vector<T*>& out) {
    if (auto* hit = dynamic_cast<T*>(node)) out.push_back(hit);
    for (engine::Node* child : node->getChildren()) collect(child, out);
}

// Every node of that class under `root` (the running scene when null), depth first.
template <typename T>
std::vector<T*> findAll(engine::Node* root = nullptr) {
    std::vector<T*> out;
    collect(root ? root : engine::testing::currentScene(), out);
    return out;
}

// Whether a label with exactly this text is in the running scene.
inline bool sceneShowsText(const std::string& text) {
    for (engine::Label* label : findAll<engine::Label>())
        if (label->getString() == text) return true;
    return false;
}

// Panels of that class directly on the running scene.
template <typename T>
std::vector<T*> openPanels() {
    std::vector<T*> out;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        if (auto* panel = dynamic_cast<T*>(child)) out.push_back(panel);
    return out;
}

// The colour drawn at a window point of the last frame.
inline engine::Color3B pixelAt(const engine::Vec2& p) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    engine::Director::getInstance()->drawScene();
    if (!engine::FrameRenderer::readPixels(px, w, h)) return {};
    const engine::Size win = engine::testing::windowSize();
    const int ix = static_cast<int>(p.x * w / win.width);
    const int iy = h - 1 - static_cast<int>(p.y * h / win.height);
    const uint8_t* c = &px[(static_cast<size_t>(iy) * w + ix) * 4];
    return {c[0], c[1], c[2]};
}

// A point on a button's face left of its caption.
inline engine::Vec2 buttonFace(const engine::Node* button) {
    const engine::Size& s = button->getContentSize();
    return button->convertToWorldSpace({0.12f * s.width, 0.5f * s.height});
}

}  // namespace menutest
