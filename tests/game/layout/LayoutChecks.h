#pragma once
// What a player would call a broken screen, found from the scene graph alone: texts over buttons
// or tiles, buttons over buttons, texts half on a box, texts or pictures off the window or out of
// their panel, a toast over what it should leave readable, a line that starts with closing
// punctuation. Only the topmost panel (or the screen, with none open) is looked at, with the toasts
// over it: a panel dims everything beneath it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "board/ColorBlock.h"
#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "game/PropUsePanel.h"
#include "menu/WheelPanel.h"
#include "ui/BasePanel.h"
#include "widgets/MessageToast.h"

namespace layoutcheck {

// Overlaps of up to this many points each way are edges touching, not covering.
constexpr float kSlack = 1.0f;

struct Item {
    enum Kind { TEXT, BUTTON, BOX, TILE, PICTURE, TOAST, FACE } kind;  // FACE: the drawn picture of a button
    engine::Node* node;
    engine::Rect box;  // world box, cut to every clipping ancestor
    engine::Rect panel;  // the background of the panel it belongs to (the window when none)
};

inline bool isAncestor(const engine::Node* a, const engine::Node* b) {
    for (const engine::Node* p = b ? b->getParent() : nullptr; p; p = p->getParent())
        if (p == a) return true;
    return false;
}

inline bool related(const Item& a, const Item& b) {
    return a.node == b.node || isAncestor(a.node, b.node) || isAncestor(b.node, a.node);
}

inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > kSlack && h > kSlack;
}

inline bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

inline engine::Rect cut(const engine::Rect& a, const engine::Rect& b) { return a.intersection(b); }

inline std::string describe(const Item& item) {
    std::string s = item.node->getTypeName();
    if (auto* label = dynamic_cast<engine::Label*>(item.node)) s += " \"" + label->getString() + "\"";
    for (engine::Node* child : item.node->getChildren())
        if (auto* caption = dynamic_cast<engine::Label*>(child)) {
            if (!caption->getString().empty()) s += " [" + caption->getString() + "]";
            break;
        }
    char b[96];
    std::snprintf(b, sizeof b, " at [%.0f, %.0f, %.0f, %.0f]", item.box.getMinX(), item.box.getMinY(),
                  item.box.getMaxX(), item.box.getMaxY());
    return s + b;
}

class Collector {
public:
    explicit Collector(const engine::Size& win) : window_(0, 0, win.width, win.height) {}

    void walk(engine::Node* node, const engine::Rect& clip, const engine::Rect& panel, bool inButton) {
        if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
        engine::Rect box = node->getWorldBoundingBox();
        engine::Rect seen = cut(box, clip);
        engine::Rect ownPanel = panel;
        if (auto* p = dynamic_cast<BasePanel*>(node)) {
            if (p->getBgNode()) ownPanel = p->getBgNode()->getWorldBoundingBox();
        }
        if (dynamic_cast<MessageToast*>(node)) {
            // The toast's black box is what covers.
            for (engine::Node* child : node->getChildren())
                if (child->getLocalZOrder() < 0)
                    items.push_back({Item::TOAST, node, child->getWorldBoundingBox(), window_});
            return;
        }
        const bool clipped = box.size.width > 0 && box.size.height > 0 && seen.size.width <= 0;
        clip_ = clip;
        if (!clipped) classify(node, seen, ownPanel, inButton);
        if (auto* tile = dynamic_cast<ColorBlock*>(node)) {
            (void)tile;
            return;  // a tile's number is part of the tile
        }
        engine::Rect inner = clip;
        if (auto* layout = dynamic_cast<engine::ui::Layout*>(node)) {
            if (layout->isClippingEnabled()) inner = cut(clip, box);
        }
        const bool button = inButton || dynamic_cast<engine::MenuItem*>(node) != nullptr;
        for (engine::Node* child : node->getChildren()) walk(child, inner, ownPanel, button);
    }

    std::vector<Item> items;

private:
    void classify(engine::Node* node, const engine::Rect& box, const engine::Rect& panel, bool inButton) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            // What a reader sees is the ink, not the line boxes around it.
            const engine::Rect ink = node->getNodeToWorldTransform().applyToRect(label->getInkBounds());
            const engine::Rect seen = cut(ink, clip_);
            if (seen.size.width > 0) items.push_back({Item::TEXT, node, seen, panel});
        } else if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
            if (!inButton) items.push_back({Item::BUTTON, node, box, panel});
            // A caption under a picture button is its own text, but must still leave the picture
            // readable: the drawn part of the picture counts as a picture it may not lie on.
            auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
            auto* picture = sprite ? dynamic_cast<engine::Sprite*>(sprite->getNormalImage()) : nullptr;
            if (picture && picture->getSpriteFrame() && picture->isVisible()) {
                const engine::Rect drawn = picture->getNodeToWorldTransform().applyToRect(
                    picture->getSpriteFrame()->getTrimmedRectInOriginal());
                items.push_back({Item::FACE, node, cut(drawn, clip_), panel});
            }
        } else if (dynamic_cast<ColorBlock*>(node)) {
            // A tile node has no size of its own: its face is the square it covers.
            engine::Rect face;
            for (engine::Node* child : node->getChildren())
                if (child->getLocalZOrder() == 0 && child->isVisible()) face = child->getWorldBoundingBox();
            face = cut(face, clip_);
            if (face.size.width > 0) items.push_back({Item::TILE, node, face, panel});
        } else if (dynamic_cast<engine::Scale9Sprite*>(node)) {
            if (!inButton) items.push_back({Item::BOX, node, box, panel});
        } else if (dynamic_cast<engine::Sprite*>(node)) {
            if (!inButton) items.push_back({Item::PICTURE, node, isRound(node) ? drawnCircle(node) : box, panel});
        }
    }

    // The wheel's picture is a disc that fills its square: however it is turned, what it covers is
    // the square around that circle, not the straight box of the turned picture (1,171 points wide
    // at 45 degrees for an 832-point disc).
    static bool isRound(const engine::Node* node) {
        for (const engine::Node* p = node->getParent(); p; p = p->getParent())
            if (auto* wheel = dynamic_cast<const WheelPanel*>(p)) return wheel->getWheelSprite() == node;
        return false;
    }
    static engine::Rect drawnCircle(const engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        const engine::AffineTransform t = node->getNodeToWorldTransform();
        const engine::Vec2 centre = t.apply({s.width / 2, s.height / 2});
        const engine::Vec2 edge = t.apply({s.width, s.height / 2});
        const float radius = std::hypot(edge.x - centre.x, edge.y - centre.y);
        return engine::Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    }

    engine::Rect window_;
    engine::Rect clip_;
};

// Characters that close something and so may not begin a line.
inline bool isClosingPunctuation(uint32_t cp) {
    static const uint32_t closing[] = {0xFF1F, 0xFF0C, 0x3002, 0xFF09, 0xFF01, 0x3001, 0xFF1A, 0xFF1B,
                                       0x300D, 0x300F, 0x3011, 0xFF3D, 0xFF5D, 0x201D, 0x2019, 0x3009,
                                       0x300B, ')',    ',',    '.',    '!',    '?',    ':',    ';'};
    return std::find(std::begin(closing), std::end(closing), cp) != std::end(closing);
}

inline void checkLineStarts(const Item& text, std::vector<std::string>& out) {
    auto* label = static_cast<engine::Label*>(text.node);
    if (label->getStringNumLines() < 2) return;
    const std::string& s = label->getString();
    // The first character of each line in reading order is its smallest cluster.
    std::vector<uint32_t> firstCluster(label->getStringNumLines(), UINT32_MAX);
    for (const engine::Label::PlacedGlyph& g : label->getGlyphPlacement())
        firstCluster[g.line] = std::min(firstCluster[g.line], g.cluster);
    for (size_t line = 1; line < firstCluster.size(); ++line) {
        if (firstCluster[line] >= s.size()) continue;
        if (isClosingPunctuation(engine::Utf8::decodeAt(s, firstCluster[line]).codePoint))
            out.push_back("line " + std::to_string(line + 1) + " starts with closing punctuation: " + describe(text));
    }
}

// The node that holds what the player sees: the last panel or overlay on the scene, else the scene.
inline engine::Node* topContext(engine::Node* scene) {
    engine::Node* top = scene;
    for (engine::Node* child : scene->getChildren()) {
        if (!child->isVisible()) continue;
        if (dynamic_cast<BasePanel*>(child) || dynamic_cast<PropUsePanel*>(child)) top = child;
    }
    return top;
}

// Every fault of the screen as it stands, one line each.
inline std::vector<std::string> problems(engine::Node* scene) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Rect window(0, 0, win.width, win.height);
    // Only clipping nodes cut what is seen; what runs off the window is a fault to report.
    const engine::Rect everywhere(-1e6f, -1e6f, 2e6f, 2e6f);
    Collector c(win);
    engine::Node* top = topContext(scene);
    if (top == scene) {
        for (engine::Node* child : scene->getChildren())
            if (!dynamic_cast<MessageToast*>(child)) c.walk(child, everywhere, window, false);
    } else {
        c.walk(top, everywhere, window, false);
    }
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<MessageToast*>(child)) c.walk(child, everywhere, window, false);

    std::vector<std::string> out;
    const std::vector<Item>& items = c.items;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& a = items[i];
        if (a.kind == Item::TEXT) {
            if (!inside(a.box, window))
                out.push_back("text leaves the window: " + describe(a));
            else if (!inside(a.box, a.panel))
                out.push_back("text leaves its panel: " + describe(a));
            checkLineStarts(a, out);
        }
        if ((a.kind == Item::BUTTON || a.kind == Item::PICTURE) && !inside(a.box, window))
            out.push_back("leaves the window: " + describe(a));
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Item& b = items[j];
            if (!overlap(a.box, b.box)) continue;
            // A button's caption lying on the button's own drawn picture.
            if ((a.kind == Item::FACE && b.kind == Item::TEXT && isAncestor(a.node, b.node)) ||
                (b.kind == Item::FACE && a.kind == Item::TEXT && isAncestor(b.node, a.node))) {
                const Item& text = a.kind == Item::TEXT ? a : b;
                out.push_back(describe(text) + " lies on its button's picture");
                continue;
            }
            if (related(a, b)) continue;
            auto is = [&](Item::Kind x, Item::Kind y) {
                return (a.kind == x && b.kind == y) || (a.kind == y && b.kind == x);
            };
            const Item& first = a.kind <= b.kind ? a : b;
            const Item& second = a.kind <= b.kind ? b : a;
            if (is(Item::TEXT, Item::BUTTON) || is(Item::TEXT, Item::TEXT) || is(Item::TEXT, Item::TILE) ||
                is(Item::BUTTON, Item::BUTTON) || is(Item::TOAST, Item::TEXT) || is(Item::TOAST, Item::BUTTON)) {
                out.push_back(describe(first) + " overlaps " + describe(second));
            } else if (is(Item::TEXT, Item::BOX) || is(Item::BUTTON, Item::PICTURE)) {
                // Wholly on it is a label on its box or a badge on its button; half on it is a fault.
                if (!inside(first.box, second.box) && !inside(second.box, first.box))
                    out.push_back(describe(first) + " lies half on " + describe(second));
            }
        }
    }
    return out;
}

}  // namespace layoutcheck
