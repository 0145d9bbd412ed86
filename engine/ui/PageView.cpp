/*
 * Shows one page at a time out of a row, turned by finger or by call. The pages lie side by side
 * in inner_, which moves left one page width for each page, inside the view's clip. A touch sets
 * dragging_ and moves inner_ directly; letting go starts a timed scroll, which update() carries on
 * until settle() reports the turn. current_ is the page at rest or, during a scroll, the one being
 * turned to, and the indicator dots follow it.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/UiPaint.h"

namespace engine::ui {

RefPtr<PageView> PageView::create() {
    return makeRef<PageView>([](PageView& p) { return p.init(); });
}

bool PageView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    addChild(inner_, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    // update() both measures the finger's speed and moves a timed turn, so neither works without
    // this.
    scheduleUpdate();
    return true;
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    layoutPages();
}

// ---------------------------------------------------------------- pages

void PageView::addPage(Node* page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(Node* page, int index) {
    // A page that is null, already here or owned by another parent is ignored.
    if (!page || pages_.contains(page) || page->getParent()) return;
    // With three pages, -3 becomes 0 (the front) and 99 becomes 3 (the end).
    index = std::max(0, std::min(index, static_cast<int>(pages_.size())));
    pages_.insert(static_cast<size_t>(index), page);
    inner_->addChild(page);
    layoutPages();
    rebuildIndicator();
}

void PageView::removePage(Node* page) {
    long at = pages_.indexOf(page);
    if (at < 0) return;
    // pages_ and inner_ both let go of the page below; this keeps it alive until the method ends.
    RefPtr<Node> keep(page);
    pages_.erase(static_cast<size_t>(at));
    inner_->removeChild(page, true);
    // Must come before the layout and the dots, which read it: with the last of three pages
    // removed, 2 becomes 1.
    current_ = clampIndex(current_);
    layoutPages();
    rebuildIndicator();
}

void PageView::removeAllPages() {
    // Layout leaves inner_ where it is during a turn, so the turn has to end first.
    stopScroll();
    inner_->removeAllChildren();
    pages_.clear();
    current_ = 0;
    layoutPages();
    rebuildIndicator();
}

void PageView::layoutPages() {
    // There is no inner_ until init() has made it, and a size may be set before that.
    if (!inner_) return;
    const Size& s = contentSize_;
    inner_->setContentSize({s.width * std::max<size_t>(1, pages_.size()), s.height});
    for (size_t i = 0; i < pages_.size(); ++i) {
        Node* page = pages_[i];
        page->setContentSize(s);
        Vec2 ap = page->getAnchorPointInPoints();
        // A node's position is that of its anchor point, so the anchor's offset is added: at width
        // 100, page 2 with a centred anchor and scale 1 goes to x = 250.
        page->setPosition(s.width * static_cast<float>(i) + ap.x * page->getScaleX(), ap.y * page->getScaleY());
    }
    // During a drag or a turn the position belongs to the finger or to update(); setting it here
    // would make the page jump.
    if (!scrolling_ && !dragging_) inner_->setPosition(pageX(current_), 0);
    if (indicator_) {
        indicator_->setPosition(indicatorAnchor_.x * s.width, indicatorAnchor_.y * s.height);
    }
}

float PageView::minX() const { return pages_.empty() ? 0 : pageX(static_cast<int>(pages_.size()) - 1); }

int PageView::clampIndex(int index) const {
    if (pages_.empty()) return 0;
    return std::max(0, std::min(index, static_cast<int>(pages_.size()) - 1));
}

// ---------------------------------------------------------------- turning

void PageView::setCurrentPageIndex(int index) {
    // A jump, not a turn: settle() is not called, so the callback hears nothing.
    stopScroll();
    current_ = clampIndex(index);
    inner_->setPosition(pageX(current_), 0);
    refreshIndicator();
}

void PageView::scrollToPage(int index, float seconds) {
    // Takes the view from the finger: the rest of that touch is ignored, since its handlers look
    // at dragging_.
    dragging_ = false;
    startScroll(clampIndex(index), seconds);
}

// The index must already be in range; callers clamp it or pass current_. current_ changes at the
// start of the turn, so the dots show the target while the page is still moving.
void PageView::startScroll(int index, float seconds) {
    stopScroll();
    current_ = index;
    refreshIndicator();
    // With nothing to animate, the callback runs before this call returns. It also keeps duration_
    // above zero for the division in update().
    if (seconds <= 0 || inner_->getPosition().x == pageX(index)) {
        inner_->setPosition(pageX(index), 0);
        settle();
        return;
    }
    scrolling_ = true;
    fromX_ = inner_->getPosition().x;
    toX_ = pageX(index);
    time_ = 0;
    duration_ = seconds;
}

void PageView::stopScroll() { scrolling_ = false; }

void PageView::settle() {
    stopScroll();
    if (!callback_) return;
    // The callback may release the view or set another callback, so both the view and the function
    // are held while it runs.
    RefPtr<PageView> keep(this);
    Callback fn = callback_;
    fn(this, EventType::TURNING);
}

bool PageView::onTouchBegan(Touch*) {
    if (pages_.empty()) return false;
    // A touch catches a turn in motion, and the drag goes on from where the pages then are.
    stopScroll();
    dragging_ = true;
    dragStartX_ = inner_->getPosition().x;
    movedThisFrame_ = 0;
    velocity_ = 0;
    return true;
}

void PageView::onTouchMoved(Touch* touch) {
    if (!dragging_ || !touch) return;
    // Both points are converted, so the distance is in the view's own units even when it is
    // scaled.
    float delta = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    // Zero shows the first page and minX() the last; three pages 100 wide move between -200 and 0.
    float x = std::max(minX(), std::min(0.0f, inner_->getPosition().x + delta));
    // Counts the movement left after the limits, so pushing against either end builds up no speed.
    movedThisFrame_ += x - inner_->getPosition().x;
    inner_->setPosition(x, 0);
}

void PageView::onTouchEnded(Touch* touch) {
    onTouchMoved(touch);
    if (!dragging_) return;
    dragging_ = false;
    float w = std::max(1.0f, contentSize_.width);
    float x = inner_->getPosition().x;
    float dragged = x - dragStartX_;  // > 0: pulled towards the previous page
    int start = static_cast<int>(std::lround(-dragStartX_ / w));
    int target = static_cast<int>(std::lround(-x / w));
    float threshold = threshold_ > 0 ? threshold_ : w / 4;
    bool flick = std::fabs(velocity_) > kFlickSpeed && (velocity_ > 0) == (dragged > 0);
    // The nearest page wins, and a shorter drag still turns one page if it passes the threshold or
    // ends in a flick. At width 100 with the default threshold of 25, going from -100 to -130
    // still rounds to page 1, but 30 > 25 makes it 2; at -160 the rounding alone gives 2.
    if (target == start && dragged != 0 && (std::fabs(dragged) > threshold || flick)) target += dragged > 0 ? -1 : 1;
    target = clampIndex(target);
    float remaining = std::fabs(pageX(target) - x) / w;
    // The time shrinks with the distance left, but not below 0.1 s: from -130 to page 2 at -200
    // takes 0.7 of a full turn.
    startScroll(target, std::max(0.1f, kTurnSeconds * remaining));
}

void PageView::onTouchCancelled(Touch*) {
    if (!dragging_) return;
    dragging_ = false;
    // Returns to current_, which is the target of the turn if the touch had caught one.
    startScroll(current_, kTurnSeconds);
}

void PageView::update(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // Half the old speed and half this frame's: a finger held still goes from 400 to 200 to
        // 100, so a pause before lifting is no flick.
        velocity_ = 0.5f * velocity_ + 0.5f * (movedThisFrame_ / dt);
        movedThisFrame_ = 0;
        return;
    }
    if (!scrolling_) return;
    time_ += dt;
    // Capped at 1, so a long frame ends the turn rather than overshooting it.
    float t = std::min(1.0f, time_ / duration_);
    inner_->setPosition(fromX_ + (toX_ - fromX_) * UiPaint::easeOut(t), 0);
    if (t >= 1) settle();
}

// A drag or turn cut short by leaving the scene goes straight to current_, without the callback.
void PageView::onExit() {
    if (dragging_) {
        dragging_ = false;
        inner_->setPosition(pageX(current_), 0);
    }
    if (scrolling_) {
        stopScroll();
        inner_->setPosition(pageX(current_), 0);
    }
    Layout::onExit();
}

void PageView::addDumpFields(DumpWriter& out) const { out.field("currentPage", current_); }

// ---------------------------------------------------------------- indicator

void PageView::setIndicatorEnabled(bool enabled) {
    if (enabled == indicatorEnabled_) return;
    indicatorEnabled_ = enabled;
    if (!enabled) {
        if (indicator_) removeChild(indicator_, true);
        indicator_.reset();
        return;
    }
    indicator_ = Node::create();
    addChild(indicator_, 1);
    layoutPages();
    rebuildIndicator();
}

void PageView::setIndicatorPositionAsAnchorPoint(const Vec2& anchor) {
    indicatorAnchor_ = anchor;
    layoutPages();
}

void PageView::setIndicatorPosition(const Vec2& position) {
    // The position is kept as a share of the size, so it follows a resize: (50, 10) in 200 x 100
    // is stored as (0.25, 0.1). The lower bound of 1 prevents a division by zero.
    float w = std::max(1.0f, contentSize_.width), h = std::max(1.0f, contentSize_.height);
    setIndicatorPositionAsAnchorPoint({position.x / w, position.y / h});
}

Vec2 PageView::getIndicatorPosition() const {
    return {indicatorAnchor_.x * contentSize_.width, indicatorAnchor_.y * contentSize_.height};
}

void PageView::setIndicatorSpaceBetweenIndexNodes(float points) {
    indicatorSpace_ = points;
    rebuildIndicator();
}
void PageView::setIndicatorSelectedIndexColor(const Color3B& c) {
    selectedColor_ = c;
    refreshIndicator();
}
void PageView::setIndicatorIndexNodesColor(const Color3B& c) {
    nodesColor_ = c;
    refreshIndicator();
}
void PageView::setIndicatorIndexNodesOpacity(uint8_t o) {
    nodesOpacity_ = o;
    refreshIndicator();
}
void PageView::setIndicatorSelectedIndexOpacity(uint8_t o) {
    selectedOpacity_ = o;
    refreshIndicator();
}
void PageView::setIndicatorIndexNodesScale(float scale) {
    indicatorScale_ = scale;
    rebuildIndicator();
}

void PageView::rebuildIndicator() {
    if (!indicator_) return;
    indicator_->removeAllChildren();
    size_t n = pages_.size();
    // Centres the row on the indicator's origin: three dots 20 apart stand at -20, 0 and 20. The
    // test keeps n - 1 from wrapping around when there are no pages.
    float first = -indicatorSpace_ * static_cast<float>(n > 0 ? n - 1 : 0) / 2;
    for (size_t i = 0; i < n; ++i) {
        RefPtr<Sprite> dot = Sprite::createWithTexture(UiPaint::dotTexture());
        if (!dot) continue;
        dot->setScale(indicatorScale_);
        dot->setPosition(first + indicatorSpace_ * static_cast<float>(i), 0);
        indicator_->addChild(dot);
    }
    refreshIndicator();
}

// Changes only colour and opacity, so it is enough when the page or a colour changes; a new page
// count, spacing or scale needs rebuildIndicator(), which ends here to colour the new dots.
void PageView::refreshIndicator() {
    if (!indicator_) return;
    const auto& dots = indicator_->getChildren();
    for (size_t i = 0; i < dots.size(); ++i) {
        bool selected = static_cast<int>(i) == current_;
        dots[i]->setColor(selected ? selectedColor_ : nodesColor_);
        dots[i]->setOpacity(selected ? selectedOpacity_ : nodesOpacity_);
    }
}

}  // namespace engine::ui
