/*
 * Holds a button's callback and its enabled and pressed flags, and answers hit tests. Subclasses
 * add their look on top of these base methods.
 */
#include "engine/ui/MenuItem.h"

#include "engine/core/DumpWriter.h"

namespace engine {

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    return makeRef<MenuItem>([&](MenuItem& m) { return m.initWithCallback(std::move(callback)); });
}

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the item or replace the scene
    // Runs a copy, so a callback that calls setCallback on this item does not destroy the function
    // being executed.
    Callback fn = callback_;
    fn(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& world) const {
    // Converting to node space lets a plain rectangle test follow the item's position and scale.
    Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

void MenuItem::addDumpFields(DumpWriter& out) const { out.field("enabled", enabled_); }

}  // namespace engine
