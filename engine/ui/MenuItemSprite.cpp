/*
 * A menu item that shows one of up to three child pictures according to its state. Setting a
 * picture goes through replaceImage(), and each change of picture or state ends in
 * updateImagesVisibility(), which alone decides what is seen.
 */
#include "engine/ui/MenuItemSprite.h"

namespace engine {

namespace {
constexpr int kImageZ = -100;  // pictures below captions and icons added later
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return makeRef<MenuItemSprite>(
        [&](MenuItemSprite& m) { return m.initWithNormalSprite(normal, selected, disabled, std::move(callback)); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (normal_) setContentSize(normal_->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    // The slot takes its reference before the picture leaves its old parent, which might have held
    // the last one.
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Vec2::ZERO);
        addChild(image, kImageZ);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Only the normal picture sets the item's size; clearing it leaves the size as it was.
    if (normal_) setContentSize(normal_->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    // Comes after the base call, because the choice of picture reads the state which that call
    // changes.
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Disabled wins over pressed: a disabled item without a disabled picture shows the normal one,
// even if it is still marked selected.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_.get();
    if (!enabled_ && disabled_)
        shown = disabled_.get();
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_.get();
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        // Compares nodes, not slots, so one node used in two slots stays visible when either is
        // chosen.
        if (image) image->setVisible(image == shown);
    }
}

}  // namespace engine
