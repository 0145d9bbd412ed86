#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// A button of a Menu: the menu tells it when a finger presses it (selected), leaves it
// (unselected) and lifts inside it (activate, which runs the callback). A disabled item ignores
// touches. Anchored at its centre.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = {});
    bool initWithCallback(Callback callback);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // Whether a point in world coordinates lies on the item.
    bool containsWorldPoint(const Vec2& world) const;

    void addDumpFields(DumpWriter& out) const override;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
