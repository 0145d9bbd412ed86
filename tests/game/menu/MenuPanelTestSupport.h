#pragma once
// Shared helpers of the menu panel tests: finding nodes and labels in the running scene.
#include <string>
#include <vector>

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

}  // namespace menutest
