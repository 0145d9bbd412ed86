#pragma once
#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

// A window onto a larger inner container that the finger drags, cut to the view's rectangle.
// Children added to the view go into the inner container, whose lower-left corner starts so that
// its top shows. The container never leaves the view's edges; a flick keeps it going a little
// and slows down. An optional scroll bar shows where the view is.
class ScrollView : public Layout {
public:
    enum class Direction { VERTICAL, HORIZONTAL };
    enum class EventType { SCROLLING, SCROLLING_ENDED };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<ScrollView> create();
    bool init() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_.get(); }
    void setInnerContainerSize(const Size& size);  // never smaller than the view
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
    void setInnerContainerPosition(const Vec2& position);  // kept within the edges
    const Vec2& getInnerContainerPosition() const { return inner_->getPosition(); }
    void setContentSize(const Size& size) override;

    // Children go into the inner container.
    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);  // 0 top .. 100 bottom
    void jumpToPercentHorizontal(float percent);  // 0 left .. 100 right
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void scrollToPercentVertical(float percent, float seconds);
    void scrollToPercentHorizontal(float percent, float seconds);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    bool isScrolling() const { return autoScrolling_ || inertia_ != 0 || dragging_; }

    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    void setScrollBarEnabled(bool enabled) {
        scrollBar_ = enabled;
        markDirty();
    }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setScrollBarColor(const Color3B& color) {
        barColor_ = color;
        markDirty();
    }
    void setScrollBarOpacity(uint8_t opacity) {
        barOpacity_ = opacity;
        markDirty();
    }
    void setScrollBarWidth(float width) {
        barWidth_ = width;
        markDirty();
    }
    // The bar's rectangle in the view's coordinates (empty when there is nothing to scroll).
    Rect getScrollBarRect() const;

    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onExit() override;
    void addDumpFields(DumpWriter& out) const override;  // scrolledPercent (0 at the top or left)

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    Vec2 minPosition() const;  // the container's lowest allowed position (upper bound is 0, 0)
    Vec2 clamp(Vec2 p) const;
    void moveBy(float delta);  // along the scrolling axis
    void startAutoScroll(Vec2 target, float seconds);
    void stopMotion();
    void emit(EventType type);

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::VERTICAL;
    Callback callback_;
    bool dragging_ = false;
    float movedThisFrame_ = 0;
    float velocity_ = 0;  // points per second along the axis while dragging
    float inertia_ = 0;  // the same after release
    bool inertiaEnabled_ = true;
    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTime_ = 0, autoDuration_ = 0;
    bool scrollBar_ = true;
    Color3B barColor_{52, 65, 87};
    uint8_t barOpacity_ = 100;
    float barWidth_ = 12;
};

}  // namespace engine::ui
