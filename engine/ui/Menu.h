#pragma once
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

// A layer of buttons. It takes one touch at a time and swallows it when it lands on an enabled,
// visible item, ordered among other listeners by what is drawn on top. The item under the finger
// shows its pressed look; lifting the finger on it activates it, lifting anywhere else does not.
// Placed at the window's centre until positioned; items are placed relative to the menu's origin.
class Menu : public Layer {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Items in a row (left to right) or a column (top to bottom) centred on the menu's origin,
    // with this much space between neighbours.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);

    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;
    using Node::removeChild;

    MenuItem* getSelectedItem() const { return selected_.get(); }
    static constexpr float kDefaultPadding = 5;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    MenuItem* itemForTouch(Touch* touch);
    bool visibleUpToTheScene() const;
    bool insideClippingAncestors(const Vec2& world) const;

    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<MenuItem> selected_;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
