/*
 * Searches for a spot where a toast hides no label or menu item. The topmost open modal, or the
 * whole scene without one, is walked for the world boxes of its visible texts and buttons; the
 * toast's box is then moved up and down from the wanted point until it overlaps none of them.
 * Nothing is kept between calls, so a result holds only while the nodes stay where they are.
 */
#include "widgets/ToastPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MenuItem.h"
#include "widgets/MessageToast.h"
#include "widgets/Modal.h"

namespace {

// Places are tried this far apart, up and down from the one asked for.
constexpr float kStep = 8.0f;
// A toast keeps this far from the window's edges and from what it must not cover.
constexpr float kMargin = 6.0f;

// Strict comparisons: boxes that merely share an edge do not overlap.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

void collect(engine::Node* node, const engine::Rect& clip, const engine::Node* skip, std::vector<engine::Rect>& out) {
    // Returning here drops the whole subtree, so the children of a hidden or fully transparent
    // node block nothing.
    if (node == skip || !node->isVisible() || node->getDisplayedOpacity() == 0) return;
    if (dynamic_cast<MessageToast*>(node) || node->isCoverable()) return;
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        const engine::Rect ink = node->getNodeToWorldTransform().applyToRect(label->getInkBounds());
        const engine::Rect seen = ink.intersection(clip);
        if (seen.size.width > 0) out.push_back(seen);
    } else if (dynamic_cast<engine::MenuItem*>(node)) {
        const engine::Rect seen = node->getWorldBoundingBox().intersection(clip);
        if (seen.size.width > 0) out.push_back(seen);
    }
    // Only a clipping layout narrows the clip, and only for its descendants; once no width is left
    // they are skipped.
    engine::Rect inner = clip;
    if (auto* layout = dynamic_cast<engine::ui::Layout*>(node)) {
        if (layout->isClippingEnabled()) inner = clip.intersection(node->getWorldBoundingBox());
        if (inner.size.width <= 0) return;
    }
    for (engine::Node* child : node->getChildren()) collect(child, inner, skip, out);
}

// Meant for siblings: the higher z order wins, and a tie goes to the later arrival.
bool isAbove(const engine::Node* a, const engine::Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() > b->getLocalZOrder();
    return a->getOrderOfArrival() > b->getOrderOfArrival();
}

}  // namespace

engine::Node* ToastPlacement::topModal(engine::Node* scene) {
    engine::Node* top = nullptr;
    if (!scene) return top;
    for (engine::Node* child : scene->getChildren()) {
        auto* modal = dynamic_cast<Modal*>(child);
        if (!modal || !modal->isModalOpen() || !child->isVisible()) continue;
        if (!top || isAbove(child, top)) top = child;
    }
    return top;
}

std::vector<engine::Rect> ToastPlacement::readableBoxes(engine::Node* root, const engine::Node* skip) {
    std::vector<engine::Rect> out;
    const engine::Rect everywhere(-1e6f, -1e6f, 2e6f, 2e6f);
    if (root) collect(root, everywhere, skip, out);
    return out;
}

bool ToastPlacement::findPlace(engine::Node* scene, const engine::Size& size, const engine::Vec2& wanted,
                               engine::Vec2& out) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* modal = topModal(scene);
    // With a modal open, the texts of the screen beneath it do not count.
    std::vector<engine::Rect> keepClear = readableBoxes(modal ? modal : scene);
    for (engine::Rect& r : keepClear)
        r = engine::Rect(r.getMinX() - kMargin, r.getMinY() - kMargin, r.size.width + 2 * kMargin,
                         r.size.height + 2 * kMargin);
    // A dialog smaller than the window is best left wholly in view; a full-window panel cannot be.
    std::vector<engine::Rect> dialog;
    if (modal) {
        for (engine::Node* child : modal->getChildren()) {
            // Each child is judged alone: in a window 2340 high, one 2200 high adds no box here.
            const engine::Rect box = child->getWorldBoundingBox();
            if (box.size.height < 0.9f * win.height && box.size.width > 0)
                dialog.push_back(engine::Rect(box.getMinX() - kMargin, box.getMinY() - kMargin,
                                              box.size.width + 2 * kMargin, box.size.height + 2 * kMargin));
        }
    }
    const float halfW = 0.5f * size.width, halfH = 0.5f * size.height;
    // std::clamp needs its lower bound not to exceed the upper, so both stop at the window's
    // centre: in a window 1080 wide, a toast of 600 may stand from 306 to 774, one of 1200 only at
    // 540.
    const float x = std::clamp(wanted.x, std::min(halfW + kMargin, 0.5f * win.width),
                               std::max(win.width - halfW - kMargin, 0.5f * win.width));
    // A toast too tall for the window makes low exceed high, so every y is refused and the search
    // fails.
    const float low = halfH + kMargin, high = win.height - halfH - kMargin;
    auto freeAt = [&](float y, bool avoidDialog) {
        const engine::Rect box(x - halfW, y - halfH, size.width, size.height);
        for (const engine::Rect& r : keepClear)
            if (overlaps(box, r)) return false;
        if (avoidDialog)
            for (const engine::Rect& r : dialog)
                if (overlaps(box, r)) return false;
        return true;
    };
    // The second pass, reached when the first finds nothing, accepts covering the dialog but still
    // not its texts.
    for (bool avoidDialog : {true, false}) {
        if (avoidDialog && dialog.empty()) continue;
        for (float d = 0; d <= win.height; d += kStep) {
            // Nearest first, upward before downward: from 1000 the search goes on to 1008, 992,
            // 1016.
            for (float y : {wanted.y + d, wanted.y - d}) {
                if (y < low || y > high || !freeAt(y, avoidDialog)) continue;
                out = engine::Vec2(x, y);
                return true;
            }
        }
    }
    return false;
}
