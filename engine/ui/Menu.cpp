/*
 * Follows a single touch across a set of buttons and lays those buttons out. onTouchBegan finds
 * the item under the finger and starts tracking, onTouchMoved shifts the pressed state as the
 * finger slides, and ending or cancelling clears it. tracking_ and selected_ carry this state
 * between calls; selected_ may be null while tracking_ is true, which lets a finger leave one item
 * and come back. Leaving the scene cancels the press.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/ui/Layout.h"

namespace engine {

RefPtr<Menu> Menu::create() { return createWithItems({}); }

RefPtr<Menu> Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return makeRef<Menu>([&](Menu& m) { return m.initWithItems(items); });
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size& win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) addChild(item);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

// Each node's flag covers only itself, so a hidden ancestor is found by walking up the parents.
bool Menu::visibleUpToTheScene() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// A menu inside a clipping layout (a scroll view's rows, a page view's pages) answers only where
// it can be seen: a button scrolled out of view must not catch a tap meant for what is there.
bool Menu::insideClippingAncestors(const Vec2& world) const {
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<const ui::Layout*>(n);
        if (!layout || !layout->isClippingEnabled()) continue;
        const Size& s = layout->getContentSize();
        // The point is tested in each layout's own space, and one miss is enough: with nested
        // clipping layouts it must lie inside them all.
        if (!Rect(0, 0, s.width, s.height).containsPoint(layout->convertToNodeSpace(world))) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    Vec2 at = touch->getLocation();
    if (!insideClippingAncestors(at)) return nullptr;
    // The search below depends on children being in drawing order.
    sortAllChildren();
    // Topmost first: the last drawn child wins.
    const auto& kids = getChildren();
    for (size_t i = kids.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(kids[i]);
        // Hidden and disabled items are passed over, so an item beneath one can still take the
        // touch.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(at)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one finger is tracked a second is refused, so it cannot disturb the pressed item.
    if (tracking_ || !enabled_ || !isRunning() || !visibleUpToTheScene()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch);
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    // The item's callback may drop the last outside reference to this menu.
    RefPtr<Menu> keep(this);
    onTouchMoved(touch);  // the finger may have slid onto another item since the last move
    tracking_ = false;
    RefPtr<MenuItem> item = selected_;
    // Cleared before the callback runs, so a callback that removes the item or leaves the scene
    // finds no press left to cancel.
    selected_.reset();
    if (!item) return;
    // Must come before activate: a MenuItemToggle changes its shown sub-item there, and the
    // release has to reach the one that was pressed.
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled() {
    if (!tracking_) return;
    tracking_ = false;
    RefPtr<MenuItem> item = selected_;
    selected_.reset();
    if (item) item->unselected();
}

void Menu::onExit() {
    // Without this the item would stay pressed and tracking_ would stay true, making onTouchBegan
    // refuse later touches.
    onTouchCancelled();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Tracking goes on after the pressed item is removed, so the finger can still slide onto
    // another.
    if (child && child == selected_.get()) {
        selected_->unselected();
        selected_.reset();
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& kids = getChildren();
    // Starts one padding short because the loop adds one per child. Heights 20 and 30 with padding
    // 5 total 55, so y starts at 27.5 and the centres land at 17.5 and -12.5.
    float height = -padding;
    for (Node* child : kids) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : kids) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& kids = getChildren();
    // Same scheme from left to right: widths 40 and 60 with padding 10 total 110, so x starts at
    // -55 and the centres land at -35 and 25.
    float width = -padding;
    for (Node* child : kids) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : kids) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
