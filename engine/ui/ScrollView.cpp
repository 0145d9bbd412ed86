/*
 * Shows a window onto an inner container and scrolls by moving that container, with positions
 * passing through clamp so it stays against the view's edges. Dragging moves it directly, while
 * update, once per frame, measures the finger's speed and later advances either a timed scroll or
 * the coasting after a flick. These two share stopMotion, which new touches, jumps and timed
 * scrolls call first so that movements don't compete. Listeners get SCROLLING as a drag or flick
 * proceeds and SCROLLING_ENDED when it rests; a timed scroll reports just its end, and jumps
 * report nothing.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/events/Touch.h"
#include "engine/ui/UiPaint.h"

namespace engine::ui {

namespace {
constexpr float kInertiaDecay = 4.0f;  // per second: a flick loses most of its speed in half a second
constexpr float kMinInertia = 20.0f;  // points per second below which a flick stops
// Caps the release speed; with the decay above, a flick at this cap coasts roughly 6000 / 4 = 1500
// points.
constexpr float kMaxInertia = 6000.0f;
constexpr float kMinBarLength = 40.0f;

}  // namespace

RefPtr<ScrollView> ScrollView::create() {
    return makeRef<ScrollView>([](ScrollView& v) { return v.init(); });
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    // The base class version is needed here, because this class's own addChild would put the
    // container inside itself.
    Layout::addChild(inner_, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    // Setting the same size again brings the position back within the edges.
    setInnerContainerSize(getInnerContainerSize());
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // A size set before init has made the container has nothing to adjust yet.
    if (!inner_) return;
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    if (!inner_) return;
    // Copied before the container is resized, since callers here pass the container's own size by
    // reference.
    Size s{std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height)};
    // Keep the top edge where it was, so a taller container grows downwards out of view.
    float oldTop = inner_->getPosition().y + inner_->getContentSize().height;
    bool first = inner_->getContentSize().height <= 0;
    inner_->setContentSize(s);
    // With a view 100 high and a container of 100 at y 0, growing to 300 gives 100 - 300 = -200,
    // so the top stays in place. A container that had no height yet has no old top to keep and is
    // aligned to the view's top.
    float y = first ? contentSize_.height - s.height : oldTop - s.height;
    inner_->setPosition(clamp({inner_->getPosition().x, y}));
}

Vec2 ScrollView::minPosition() const {
    const Size& in = inner_->getContentSize();
    // A container of 300 in a view of 100 may go down to -200. One that fits gives 0, which pins
    // that axis.
    return {std::min(0.0f, contentSize_.width - in.width), std::min(0.0f, contentSize_.height - in.height)};
}

Vec2 ScrollView::clamp(Vec2 p) const {
    Vec2 lo = minPosition();
    return {std::min(0.0f, std::max(lo.x, p.x)), std::min(0.0f, std::max(lo.y, p.y))};
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { inner_->setPosition(clamp(position)); }

void ScrollView::addChild(Node* child, int localZOrder) {
    if (inner_) inner_->addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Children added through this class have the container as parent. Anything else, the container
    // itself included, goes to the base class.
    if (child && child != inner_.get() && child->getParent() == inner_.get()) {
        inner_->removeChild(child, cleanup);
        return;
    }
    Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Empties the container but keeps it attached, so children can still be added afterwards.
    if (inner_) inner_->removeAllChildrenWithCleanup(cleanup);
}

// ---------------------------------------------------------------- jumps and scrolls

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }

void ScrollView::jumpToPercentVertical(float percent) {
    stopMotion();
    float lo = minPosition().y;
    // The vertical axis is reversed: 0 percent is the lowest position, which shows the top. With
    // lo at -200, 25 percent gives -200 + 50 = -150.
    setInnerContainerPosition({inner_->getPosition().x, lo - lo * std::min(100.0f, std::max(0.0f, percent)) / 100});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopMotion();
    float lo = minPosition().x;
    setInnerContainerPosition({lo * std::min(100.0f, std::max(0.0f, percent)) / 100, inner_->getPosition().y});
}

void ScrollView::scrollToTop(float seconds) { scrollToPercentVertical(0, seconds); }
void ScrollView::scrollToBottom(float seconds) { scrollToPercentVertical(100, seconds); }

void ScrollView::scrollToPercentVertical(float percent, float seconds) {
    float lo = minPosition().y;
    startAutoScroll({inner_->getPosition().x, lo - lo * std::min(100.0f, std::max(0.0f, percent)) / 100}, seconds);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds) {
    float lo = minPosition().x;
    startAutoScroll({lo * std::min(100.0f, std::max(0.0f, percent)) / 100, inner_->getPosition().y}, seconds);
}

float ScrollView::getScrolledPercentVertical() const {
    float lo = minPosition().y;
    // A container that fits leaves no range to divide by and counts as 0 percent.
    return lo == 0 ? 0 : 100 * (lo - inner_->getPosition().y) / lo;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float lo = minPosition().x;
    return lo == 0 ? 0 : 100 * inner_->getPosition().x / lo;
}

void ScrollView::startAutoScroll(Vec2 target, float seconds) {
    stopMotion();
    target = clamp(target);
    // Arrives at once and still reports the end, so listeners needn't treat this case apart. It
    // also keeps a zero duration out of the division in update.
    if (seconds <= 0) {
        inner_->setPosition(target);
        emit(EventType::SCROLLING_ENDED);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPosition();
    autoTo_ = target;
    autoTime_ = 0;
    autoDuration_ = seconds;
}

void ScrollView::stopMotion() {
    autoScrolling_ = false;
    inertia_ = 0;
}

void ScrollView::emit(EventType type) {
    if (!callback_) return;
    // The callback may release the view or install another callback, so both the view and the
    // function being run are held until it returns.
    RefPtr<ScrollView> keep(this);
    Callback fn = callback_;
    fn(this, type);
}

// ---------------------------------------------------------------- touches and frames

void ScrollView::moveBy(float delta) {
    Vec2 p = inner_->getPosition();
    if (direction_ == Direction::VERTICAL)
        p.y += delta;
    else
        p.x += delta;
    inner_->setPosition(clamp(p));
}

bool ScrollView::onTouchBegan(Touch*) {
    stopMotion();
    dragging_ = true;
    movedThisFrame_ = 0;
    velocity_ = 0;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!dragging_ || !touch) return;
    // The finger's movement in the view's own coordinates, so a scaled view tracks the finger.
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    float delta = direction_ == Direction::VERTICAL ? now.y - before.y : now.x - before.x;
    // Movement across the scrolling axis alone gives no event. Pushing against an edge still does,
    // although clamp holds the container still.
    if (delta == 0) return;
    moveBy(delta);
    movedThisFrame_ += delta;
    emit(EventType::SCROLLING);
}

void ScrollView::onTouchEnded(Touch* touch) {
    // Applies the last stretch of movement first. The flick speed is the one measured by the
    // latest update, so this stretch doesn't alter it.
    onTouchMoved(touch);
    dragging_ = false;
    float v = velocity_;
    velocity_ = 0;
    if (inertiaEnabled_ && std::fabs(v) > kMinInertia) {
        inertia_ = std::max(-kMaxInertia, std::min(kMaxInertia, v));
        // The drag isn't over for listeners yet: update sends SCROLLING_ENDED when the coasting
        // stops.
        return;
    }
    emit(EventType::SCROLLING_ENDED);
}

void ScrollView::onTouchCancelled(Touch*) {
    if (!dragging_) return;
    dragging_ = false;
    velocity_ = 0;
    emit(EventType::SCROLLING_ENDED);
}

void ScrollView::update(float dt) {
    // Both the speed measurement and the steps below rely on a positive frame time.
    if (dt <= 0) return;
    if (dragging_) {
        // Recent frames count most: a finger that stops before lifting does not flick.
        velocity_ = 0.5f * velocity_ + 0.5f * (movedThisFrame_ / dt);
        // Starts a new sum for the next frame. At a steady 100 points per second the measured
        // speed goes 50, 75, 87.5, so a short touch yields a slower flick.
        movedThisFrame_ = 0;
        return;
    }
    if (autoScrolling_) {
        autoTime_ += dt;
        float t = std::min(1.0f, autoTime_ / autoDuration_);
        inner_->setPosition(clamp(autoFrom_ + (autoTo_ - autoFrom_) * UiPaint::easeOut(t)));
        if (t >= 1) {
            // Motion is cleared before the event, so a scroll that the callback starts isn't
            // cancelled afterwards.
            stopMotion();
            emit(EventType::SCROLLING_ENDED);
        }
        return;
    }
    if (inertia_ != 0) {
        Vec2 before = inner_->getPosition();
        moveBy(inertia_ * dt);
        // The exponential makes the loss of speed depend on elapsed time and not on the number of
        // frames.
        inertia_ *= std::exp(-kInertiaDecay * dt);
        // An unchanged position means clamp stopped the container at an edge, so the flick ends
        // there.
        bool stuck = inner_->getPosition() == before;
        if (stuck || std::fabs(inertia_) < kMinInertia) {
            stopMotion();
            emit(EventType::SCROLLING_ENDED);
        } else {
            emit(EventType::SCROLLING);
        }
    }
}

void ScrollView::onExit() {
    // Drops a drag or scroll in progress without sending SCROLLING_ENDED.
    dragging_ = false;
    stopMotion();
    Layout::onExit();
}

void ScrollView::addDumpFields(DumpWriter& out) const {
    double percent = direction_ == Direction::VERTICAL ? getScrolledPercentVertical() : getScrolledPercentHorizontal();
    out.field("scrolledPercent", percent);
}

// ---------------------------------------------------------------- scroll bar

Rect ScrollView::getScrollBarRect() const {
    const Size& in = inner_->getContentSize();
    const Vec2& p = inner_->getPosition();
    if (direction_ == Direction::VERTICAL) {
        if (in.height <= contentSize_.height || contentSize_.height <= 0) return {};
        // The bar's share of the view equals the view's share of the container, down to the
        // minimum length. A view of 200 on a container of 800 gives 50, leaving 150 of travel.
        float length = std::max(kMinBarLength, contentSize_.height * contentSize_.height / in.height);
        float travel = contentSize_.height - length;
        float fraction = -p.y / (in.height - contentSize_.height);  // 0 at the bottom, 1 at the top
        return {contentSize_.width - barWidth_ * 1.5f, travel * fraction, barWidth_, length};
    }
    if (in.width <= contentSize_.width || contentSize_.width <= 0) return {};
    float length = std::max(kMinBarLength, contentSize_.width * contentSize_.width / in.width);
    float travel = contentSize_.width - length;
    float fraction = -p.x / (in.width - contentSize_.width);
    return {travel * fraction, barWidth_ * 0.5f, length, barWidth_};
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    // The content is drawn first so that the bar lies over it.
    Layout::visit(renderer, parentTransform, parentFlags);
    if (!scrollBar_) return;
    Rect bar = getScrollBarRect();
    if (bar.size.width <= 0) return;
    Mat4 transform = parentTransform.timesAffine(getNodeToParentTransform());
    // Scales the bar's own opacity by the view's, so it fades along: 100 at a displayed 128 gives
    // 50.
    uint8_t opacity = static_cast<uint8_t>(barOpacity_ * getDisplayedOpacity() / 255);
    UiPaint::fillRect(renderer, transform, bar, barColor_, opacity);
}

}  // namespace engine::ui
