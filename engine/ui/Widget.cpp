/*
 * Turns the dispatcher's touch callbacks into the widget's virtual hooks. Turning touch on
 * registers a listener whose began callback checks the widget's state, visibility and hitTest(),
 * then lets onTouchBegan() accept or refuse the touch; highlighted_ records that answer. The later
 * callbacks run their hooks only while highlighted_ is set, and onExit() cancels a touch still
 * held.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

namespace engine::ui {

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's lambdas hold a plain this, so it must not stay registered after the widget is
    // gone.
    if (listener_) eventDispatcher_->removeEventListener(listener_);
}

bool Widget::init() {
    setAnchorPoint(Vec2::ZERO);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (!enabled) {
        if (listener_) eventDispatcher_->removeEventListener(listener_);
        listener_.reset();
        highlighted_ = false;
        return;
    }
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!enabled_ || !isRunning() || !visibleUpToTheScene() || !hitTest(t->getLocation())) return false;
        // The hook may run code that drops the last reference to this widget; keep holds it until
        // the lambda is done with its members.
        RefPtr<Widget> keep(this);
        highlighted_ = onTouchBegan(t);
        return highlighted_;
    };
    // A touch this widget gave up (it left the scene mid-drag) is not followed any further.
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (!highlighted_) return;
        RefPtr<Widget> keep(this);
        onTouchMoved(t);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        if (!highlighted_) return;
        RefPtr<Widget> keep(this);
        // Cleared before the hook: if the hook takes the widget out of the scene, onExit() finds
        // nothing to cancel and the touch is not ended twice.
        highlighted_ = false;
        onTouchEnded(t);
    };
    listener_->onTouchCancelled = [this](Touch* t, Event*) {
        if (!highlighted_) return;
        RefPtr<Widget> keep(this);
        highlighted_ = false;
        onTouchCancelled(t);
    };
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::visibleUpToTheScene() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Starts at the parent, as hitTest() tests the widget's own rectangle. The point is converted into
// each clipping ancestor's own space; with no such ancestor the answer is true.
bool Widget::isClippingParentContaining(const Vec2& world) const {
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (!w || !w->clipsChildren()) continue;
        Vec2 local = w->convertToNodeSpace(world);
        const Size& s = w->getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
    }
    return true;
}

bool Widget::hitTest(const Vec2& world) const {
    Vec2 local = convertToNodeSpace(world);
    if (!Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local)) return false;
    return isClippingParentContaining(world);
}

void Widget::onExit() {
    if (highlighted_) {
        highlighted_ = false;
        // No touch is at hand here, so an onTouchCancelled() override must accept null.
        onTouchCancelled(nullptr);
    }
    Node::onExit();
}

bool Widget::onTouchBegan(Touch*) { return true; }
void Widget::onTouchMoved(Touch*) {}
void Widget::onTouchEnded(Touch*) {}
void Widget::onTouchCancelled(Touch*) {}

}  // namespace engine::ui
