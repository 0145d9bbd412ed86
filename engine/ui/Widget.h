#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

namespace ui {

// The base of the touchable widgets: a node that, with touch enabled, claims touches that begin
// on it (inside its content rectangle and inside every clipping ancestor, with all ancestors
// visible), swallowing them, in the order of what is drawn on top.
class Widget : public Node {
public:
    Widget();
    ~Widget() override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool swallow);

    // Whether a point in world coordinates lies on the widget where it can be seen.
    virtual bool hitTest(const Vec2& world) const;
    bool isClippingParentContaining(const Vec2& world) const;
    bool isHighlighted() const { return highlighted_; }

    void onExit() override;

protected:
    // Touch hooks for subclasses; began runs only for a touch that hit the widget.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // Whether this widget cuts its children to its rectangle (layouts with clipping on).
    virtual bool clipsChildren() const { return false; }

    bool highlighted_ = false;
    bool enabled_ = true;

private:
    bool visibleUpToTheScene() const;

    RefPtr<EventListenerTouchOneByOne> listener_;
    bool touchEnabled_ = false;
    bool swallow_ = true;
};

}  // namespace ui
}  // namespace engine
