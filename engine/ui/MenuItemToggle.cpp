/*
 * Cycles through a list of sub-items, with only the current one attached as a child. subItems_
 * owns them all, which keeps the detached ones and the raw shown_ pointer alive. Presses are
 * passed on to the current sub-item, and activation advances the index before the callback.
 */
#include "engine/ui/MenuItemToggle.h"

#include "engine/core/DumpWriter.h"

namespace engine {

RefPtr<MenuItemToggle> MenuItemToggle::create(const std::vector<MenuItem*>& items, Callback callback) {
    return makeRef<MenuItemToggle>([&](MenuItemToggle& m) { return m.initWithItems(items, std::move(callback)); });
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    for (MenuItem* item : items) addSubItem(item);
    // ~0u stands for no selection. setSelectedIndex ignores the index already stored, so 0 must
    // differ from it to take effect; with no items the marker stays and getSelectedItem returns
    // null.
    selectedIndex_ = ~0u;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    subItems_.pushBack(item);
    if (subItems_.size() == 1 && !shown_) {
        selectedIndex_ = ~0u;
        setSelectedIndex(0);
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_.at(selectedIndex_) : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size() || index == selectedIndex_) return;
    selectedIndex_ = index;
    // Detached without cleanup, since the sub-item may be shown again later.
    if (shown_) removeChild(shown_, false);
    shown_ = subItems_.at(index);
    const Size& s = shown_->getContentSize();
    // The toggle takes the size of what it shows, so its touch area can change with each step.
    setContentSize(s);
    shown_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    shown_->setPosition(s.width / 2, s.height / 2);
    addChild(shown_);
}

void MenuItemToggle::activate() {
    // The empty check also keeps the modulo below from dividing by zero. With three items, index 2
    // moves to (2 + 1) % 3 = 0.
    if (!enabled_ || subItems_.empty()) return;
    // The callback sees the new state.
    setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    MenuItem::setEnabled(enabled);
    // Detached sub-items are updated too, so whichever is shown next matches the toggle.
    for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

void MenuItemToggle::addDumpFields(DumpWriter& out) const {
    MenuItem::addDumpFields(out);
    out.field("selectedIndex", static_cast<int>(selectedIndex_));
}

}  // namespace engine
