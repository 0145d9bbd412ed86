/*
 * Dims the screen while the player aims a prop, leaving a clear window over the given rectangle.
 * initPanel builds two parts: texts and close button in a node scaled like the game screen, and
 * below it a clipped dimming layer in window points. Once the panel is on stage, its listener
 * takes touches outside the window and lets those inside go on. showPanel puts the overlay on the
 * running scene, and both ways of closing end in removePanel, which runs the remove callback
 * first.
 */
#include "game/PropUsePanel.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/RightToLeft.h"

namespace {

// Indexed by prop number in the same order as kDescriptions; the known check in initPanel keeps
// other numbers out of both.
const char* const kIcons[4] = {"icon_del.png", "icon_hammer.png", "icon_bomb.png", "icon_flash.png"};
const char* const kDescriptions[4] = {"str_prop_delete", "str_prop_hammer", "str_prop_bomb", "str_prop_lighting"};
const engine::Color4B kWhite(255, 255, 255, 255);
const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kDimColor(0, 0, 0, 200);
// Only the opaque part of the rounded picture opens the window, so its corners stay dimmed.
constexpr float kStencilAlphaThreshold = 0.5f;

}  // namespace

engine::RefPtr<PropUsePanel> PropUsePanel::create(int prop, const engine::Rect& rect) {
    return engine::makeRef<PropUsePanel>([&](PropUsePanel& panel) { return panel.initPanel(prop, rect); });
}

bool PropUsePanel::initPanel(int prop, const engine::Rect& rect) {
    if (!engine::Node::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    // The texts and the close button follow the game screen's layout (scaled into its box on a
    // window wider than 3:4); the dimming and its window are in window points.
    const SafeBox box = SafeBox::get(SafeBox::TABLET_ASPECT);
    engine::RefPtr<engine::Node> content = engine::Node::create();
    if (!content) return false;
    box.applyTo(content.get());
    // Order 1 puts the texts above the clipping node, which is added with the default order, so
    // they are not dimmed.
    addChild(content.get(), 1);
    const float W = box.layoutSize.width;
    // Turns the window's top edge from window points into layout units and goes a seventh of the
    // width above it. With a top of 900, a box origin at 100, a scale of 2 and W of 700 this is
    // 400 + 100 = 500; the hint and close button then sit at 640.
    const float y0 = (rect.getMaxY() - box.rect.origin.y) / box.scale + W / 7;
    const bool known = prop >= 0 && prop < 4;
    // An unknown prop loses only its icon and description; the hint, close button and window are
    // still built.
    if (!known) engine::log("PropUsePanel: prop %d has no icon or description", prop);

    if (known) {
        if (engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(kIcons[prop])) {
            // Icon, then what it does, from the reading start (mirrored in Arabic).
            RightToLeft::place(icon.get(), {0.33f * W, y0}, W, {1.0f, 0.5f});
            content->addChild(icon.get());
        }
        const std::string text = KtTextManager::getInstance()->getStringByName(kDescriptions[prop]);
        if (engine::RefPtr<engine::Label> info =
                KtLabelUtils::createLabelWithFontSizeAndColor(text, 0.04f * W, kWhite)) {
            info->setMaxLineWidth(0.5f * W);
            // The icon ends at 0.33 of the width and the text starts at 0.34, so the two meet with
            // a small gap whatever their sizes.
            RightToLeft::place(info.get(), {0.34f * W, y0}, W, {0.0f, 0.5f});
            content->addChild(info.get());
        }
    }
    const std::string hintText = KtTextManager::getInstance()->getStringByName("str_prop_use");
    if (engine::RefPtr<engine::Label> hint =
            KtLabelUtils::createLabelWithSizeColorAndOutline(hintText, 0.05f * W, kWhite, 2, kBlack)) {
        // Centred with this limit, the hint spans at most 0.16 to 0.84 of the width and keeps
        // clear of the close button centred at 0.9.
        hint->setMaxLineWidth(0.68f * W);
        hint->setPosition(0.5f * W, y0 + W / 5);
        content->addChild(hint.get());
    }

    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (menu) {
        // With the menu at the origin, the button's position is in the content node's own
        // coordinates.
        menu->setPosition(0, 0);
        content->addChild(menu.get());
        if (engine::RefPtr<engine::MenuItemSprite> close = GameLogic::createIconBtn("btn_close.png", "")) {
            close->setPosition(0.9f * W, y0 + W / 5);
            close->setCallback([this](engine::Ref* sender) { onClose(sender); });
            menu->addItem(close.get());
        } else {
            // Without the button a tap on the dimmed area cancels instead, so the player is never stuck.
            engine::log("PropUsePanel: no close button (frame \"btn_close.png\" missing?); a tap outside cancels");
            closeOnOutsideTap = true;
        }
    }

    clipNode = engine::ClippingNode::create();
    if (clipNode) {
        // Inverted, the dimming is drawn everywhere except where the stencil is, which makes the
        // stencil's shape the window.
        clipNode->setInverted(true);
        clipNode->setAlphaThreshold(kStencilAlphaThreshold);
        if (engine::RefPtr<engine::LayerColor> dim = engine::LayerColor::create(kDimColor, win.width, win.height))
            clipNode->addChild(dim.get(), 1);
        engine::RefPtr<engine::Scale9Sprite> window =
            GameLogic::createScale9Spite("round_corner.png", rect.size, engine::Color3B(20, 20, 20));
        if (window) {
            window->setPosition(rect.getMidX(), rect.getMidY());
            clipNode->setStencil(window.get());
        } else {
            // Without the picture a plain rectangle keeps the window clear.
            engine::log("PropUsePanel: frame \"round_corner.png\" missing; the window is square");
            engine::RefPtr<engine::LayerColor> square =
                engine::LayerColor::create(kWhite, rect.size.width, rect.size.height);
            if (square) {
                // The square is placed by its lower left corner, the picture above by its middle.
                // For a rectangle from x 100 to 300 that means 100 here and 200 there.
                square->setPosition(rect.origin.x, rect.origin.y);
                // A plain square has no transparent corners to leave out, so the picture's
                // threshold is not kept.
                clipNode->setAlphaThreshold(1);
                clipNode->setStencil(square.get());
            }
        }
        addChild(clipNode.get());
    }

    // Set before the panel can enter a scene, as the touch listener made in onEnter tests against
    // it.
    targetRect = rect;
    setTag(PROP_USE_PANEL_TAG);
    return true;
}

void PropUsePanel::onClose(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    removePanel();
}

// Without a running scene nothing is shown and the remove callback does not run.
void PropUsePanel::showPanel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("PropUsePanel: no running scene to show the overlay on");
        return;
    }
    // A second call while the overlay is already up does nothing.
    if (getParent()) return;
    scene->addChild(this, PROP_USE_PANEL_Z);
}

void PropUsePanel::removePanel() {
    engine::RefPtr<PropUsePanel> keep(this);  // the callback or the removal may drop the last other hold
    // The callback runs while the overlay is still attached to its parent; only afterwards is it
    // taken out.
    if (removeCallback) removeCallback();
    removeFromParentAndCleanup(true);
}

void PropUsePanel::onEnter() {
    engine::Node::onEnter();
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    // Only touches claimed by onTouchBegan are swallowed, here those outside the window, so the
    // game below never sees them.
    listener->setSwallowTouches(true);
    // A touch inside the window is the player's aim and goes on to the game screen.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return !targetRect.containsPoint(touch->getLocation());
    };
    // Acts on release, and only when the close button is missing; otherwise a tap outside is taken
    // and has no effect.
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (closeOnOutsideTap) removePanel();
    };
    // Scene graph priority follows drawing order, so the overlay is asked before the game screen
    // beneath it.
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener.get(), this);
}

void PropUsePanel::onExit() {
    // Pairs with onEnter, so entering a scene again does not leave two listeners at work.
    eventDispatcher_->removeEventListenersForTarget(this);
    engine::Node::onExit();
}
