/*
 * A menu item that wraps a label node, zooms it while pressed and recolours it while disabled. The
 * press, release and activation methods share one action tag, so a new zoom replaces the running
 * one, and originalScale_, the size to return to.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/actions/ScaleTo.h"

namespace engine {

RefPtr<MenuItemLabel> MenuItemLabel::create(Node* label, Callback callback) {
    return makeRef<MenuItemLabel>([&](MenuItemLabel& m) { return m.initWithLabel(label, std::move(callback)); });
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    originalScale_ = 1;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label_) removeChild(label_, true);
    label_ = label;
    if (!label) return;
    // label_ already holds a reference, so leaving the old parent cannot free the label.
    if (label->getParent()) label->removeFromParentAndCleanup(false);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(0, 0);
    addChild(label);
    setContentSize(label->getContentSize());
    colorBackup_ = label->getColor();
}

void MenuItemLabel::activate() {
    if (!enabled_) return;
    stopAllActionsByTag(kZoomActionTag);
    // Back to full rest size before the callback runs, with no zoom left under way.
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    // While a zoom runs, the scale is somewhere in between and must not be taken as the original.
    // Pressed again at 1.1 on its way back to 1, the item would otherwise grow to 1.32, not 1.2.
    if (getActionByTag(kZoomActionTag))
        stopAllActionsByTag(kZoomActionTag);
    else
        originalScale_ = getScale();
    auto zoom = ScaleTo::create(kZoomSeconds, originalScale_ * kZoom);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    MenuItem::unselected();
    stopAllActionsByTag(kZoomActionTag);
    auto back = ScaleTo::create(kZoomSeconds, originalScale_);
    back->setTag(kZoomActionTag);
    runAction(back);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // A second disabling must stop here, or the disabled colour would be saved over the label's
    // own.
    if (enabled_ == enabled) return;
    if (label_) {
        if (!enabled) {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBackup_);
        }
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
