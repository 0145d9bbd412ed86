/*
 * Keeps a tree of nodes and passes state down it. Adding a child hands it the parent's displayed
 * opacity and colour and, if the parent runs, its two entry calls; removal gives the two exit
 * calls, cleanup if asked, and then unlinks it. running_ decides whether new actions and callbacks
 * start paused, and onEnter and onExit resume and pause them. Transforms are computed on demand
 * from position, scale, rotation and anchor, by visit for drawing and by the conversion methods.
 * Life-cycle callbacks may change the tree, so those walks go over a copy of the child list.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/TypeName.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

namespace {
// One counter for all nodes; it only grows, so among siblings of equal z the higher number is the
// later arrival.
uint64_t g_arrival = 0;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

RefPtr<Node> Node::create() {
    return makeRef<Node>([](Node& n) { return n.init(); });
}

Node::Node() {
    Director* d = Director::getInstance();
    scheduler_ = d->getScheduler();
    actionManager_ = d->getActionManager();
    eventDispatcher_ = d->getEventDispatcher();
    // Held until the destructor, which still calls the scheduler and the dispatcher.
    scheduler_->retain();
    actionManager_->retain();
    eventDispatcher_->retain();
}

Node::~Node() {
    // A child held elsewhere outlives this node and must not keep a pointer to it.
    for (Node* child : children_) child->parent_ = nullptr;
    children_.clear();
    scheduler_->unscheduleAllForTarget(this);
    eventDispatcher_->removeEventListenersForTarget(this);
    scheduler_->release();
    actionManager_->release();
    eventDispatcher_->release();
}

// ---------------------------------------------------------------- hierarchy

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int z) {
    if (!child) return;
    if (child->parent_) {
        log("Node::addChild: the child already has a parent; ignored");
        return;
    }
    if (child == this) return;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, z);
}

// Children are kept in drawing order (z, then arrival) at all times, so that the list a test or a
// dump walks is the same whether frames are drawn or not.
void Node::insertChild(Node* child, int z) {
    // The entry calls below may remove the child again; this keeps it alive for the parent_ check
    // between them.
    RefPtr<Node> keep(child);
    sortAllChildren();
    // The search from the back relies on a sorted list, hence the sort first. With z values 0, 0,
    // 5 a new 0 passes the 5 and goes in at index 2, after its equals.
    size_t at = children_.size();
    while (at > 0 && children_.at(at - 1)->localZOrder_ > z) --at;
    children_.insert(at, child);
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    markDirty();
    // Done before the entry calls, so that they see the final values; 255 and white leave the
    // child's own ones unchanged.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    if (running_) {
        child->onEnter();
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, size_t index, bool doCleanup) {
    // Keeps the child alive through its exit calls and the erase, even if the list held the last
    // reference.
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // Cleared after the exit and clean-up calls, which can still reach the parent.
    child->parent_ = nullptr;
    markDirty();
    // The exit callbacks may have rearranged the children; find the child again.
    long at = children_.indexOf(child);
    (void)index;
    if (at >= 0) children_.erase(static_cast<size_t>(at));
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    long at = children_.indexOf(child);
    if (at < 0) return;
    detachChild(child, static_cast<size_t>(at), doCleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    // A copy is walked because exit calls may change children_. A child they moved away is
    // skipped, and only the children in the copy are erased, so one added meanwhile stays.
    RefVector<Node> old = children_;
    for (Node* child : old) {
        if (child->parent_ != this) continue;
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (doCleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    for (Node* child : old) children_.eraseObject(child);
    if (!old.empty()) markDirty();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, doCleanup);
}

// Looks at direct children only; of several with the same tag the first in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// Even an unchanged z gives a new arrival number, so the child moves behind its equals in the list
// and is drawn over them.
void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    reorderDirty_ = true;
    sortAllChildren();
    markDirty();
}

// Without a parent the value just waits for addChild(child), which passes it on as z.
void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    children_.stableSort([](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// ---------------------------------------------------------------- properties

void Node::markDirty() { Director::markFrameDirty(); }

void Node::setPosition(const Vec2& p) {
    // Setting the same value again does not mark the frame dirty; the geometry setters below work
    // the same way.
    if (p == position_) return;
    position_ = p;
    markDirty();
}

void Node::setAnchorPoint(const Vec2& a) {
    if (a == anchorPoint_) return;
    anchorPoint_ = a;
    markDirty();
}
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}
void Node::setContentSize(const Size& s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    markDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markDirty();
}

void Node::setRotation(float r) {
    if (r == rotation_) return;
    rotation_ = r;
    markDirty();
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    markDirty();
}

// realOpacity_ is what was asked for, displayedOpacity_ what is drawn; only the latter takes in
// the parent, so a later change above can be applied afresh.
void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // 200 under a parent at 128 gives 200 * 128 / 255 = 100, rounded down; a child of this node at
    // 128 then gets 50.
    const auto shown = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    if (shown != displayedOpacity_) markDirty();
    displayedOpacity_ = shown;
    // A node that does not cascade stops the walk: its children were given 255 and do not depend
    // on it.
    if (!cascadeOpacity_) return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& pc) {
    const Color3B shown{static_cast<uint8_t>(realColor_.r * pc.r / 255),
                        static_cast<uint8_t>(realColor_.g * pc.g / 255),
                        static_cast<uint8_t>(realColor_.b * pc.b / 255)};
    if (!(shown == displayedColor_)) markDirty();
    displayedColor_ = shown;
    if (!cascadeColor_) return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Children are updated at once: with cascading off they return to their own opacity, as if the
    // parent were opaque.
    for (Node* child : children_) child->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* child : children_) child->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

// ---------------------------------------------------------------- transforms

AffineTransform Node::getNodeToParentTransform() const {
    // Most nodes never turn: no sine and cosine for them, every frame.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        const double rad = rotation_ * kPi / 180.0;
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    AffineTransform t;
    // Clockwise rotation in a y-up system, after scaling, around the anchor point.
    t.a = cs * scaleX_;
    // At 90 degrees and scale 1, b is -1 and c is 1, so the point (1, 0) goes to (0, -1): right
    // turns to down.
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    // The translation puts the anchor point on position_. With position (100, 50), size 40 x 20,
    // anchor (0.5, 0.5) and scale 2, the anchor is (20, 10), so tx is 60 and ty 30, and 60 + 2 *
    // 20 is 100 again.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform is applied after the ones below it, up to the root; nothing is
    // cached, so the result fits the current fields.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& w) const { return getWorldToNodeTransform().apply(w); }
Vec2 Node::convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }
// The AR variants count from the anchor point instead of the lower left corner.
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const { return convertToNodeSpace(w) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }

// In the parent's coordinates, and of the content rectangle alone: children that reach beyond it
// do not count.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// ---------------------------------------------------------------- life cycle

namespace {
// The children as they are when a walk starts, each held while it runs: what a child's entry,
// exit or clean-up sets off may add or remove children. A few fit without the heap (every tile
// that enters or leaves a board walks its three or four).
class ChildrenNow {
public:
    explicit ChildrenNow(const RefVector<Node>& kids) : size_(kids.size()) {
        // Up to 8 children use the array in the object; with 9 the vector is filled and items_
        // points to its storage.
        if (size_ > kInline) {
            heap_.assign(kids.begin(), kids.end());
            items_ = heap_.data();
        } else {
            std::copy(kids.begin(), kids.end(), inline_);
        }
        for (size_t i = 0; i < size_; ++i) items_[i]->retain();
    }
    ~ChildrenNow() {
        for (size_t i = 0; i < size_; ++i) items_[i]->release();
    }
    ChildrenNow(const ChildrenNow&) = delete;
    ChildrenNow& operator=(const ChildrenNow&) = delete;
    Node* const* begin() const { return items_; }
    Node* const* end() const { return items_ + size_; }

private:
    static constexpr size_t kInline = 8;
    Node* inline_[kInline] = {};
    std::vector<Node*> heap_;
    Node** items_ = inline_;
    size_t size_ = 0;
};

}  // namespace

void Node::onEnter() {
    if (onEnterCallback_) onEnterCallback_();
    // Running from here on: a child added while the children enter (by a child's own entry or what
    // it sets off, such as a panel or a toast) enters as it is added, as on any running node.
    running_ = true;
    const ChildrenNow kids(children_);
    for (Node* child : kids) {
        // A child that was removed and added back during the walk has entered already; the
        // running_ test keeps it from entering twice.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    if (!running_) return;  // left again while its children entered
    // Comes after the children, so this node's callbacks, actions and listeners wake once the
    // subtree has entered.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    const ChildrenNow kids(children_);
    for (Node* child : kids) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const ChildrenNow kids(children_);
    for (Node* child : kids) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    if (onExitCallback_) onExitCallback_();
    pause();
    // Cleared before the children leave, so that a child added by their callbacks is not entered
    // on a node that is leaving.
    running_ = false;
    const ChildrenNow kids(children_);
    for (Node* child : kids) {
        if (child->parent_ == this) child->onExit();
    }
}

// Ends what pause only holds: onExit alone keeps actions and callbacks for a later onEnter, while
// after this they are gone, through the whole subtree.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher_->removeEventListenersForTarget(this);
    const ChildrenNow kids(children_);
    for (Node* child : kids) child->cleanup();
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // A paused node holds the actions it is given too, until it is resumed.
    actionManager_->addAction(action, this, !running_ || scheduler_->isTargetPaused(this));
    return action;
}

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actionManager_->removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actionManager_->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actionManager_->getNumberOfRunningActionsInTarget(this); }

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // Scheduled before the node runs, the callback starts paused, and the resume in onEnter sets
    // it going.
    scheduler_->scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> cb, float interval, const std::string& key) {
    scheduler_->schedule(std::move(cb), this, interval, Scheduler::REPEAT_FOREVER, 0, !running_, key);
}

void Node::schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler_->schedule(std::move(cb), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
    scheduler_->schedule(std::move(cb), this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

// The call is not passed on to the children.
void Node::pause() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    eventDispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    eventDispatcher_->resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;
    Mat4 transform = parentTransform.timesAffine(getNodeToParentTransform());
    // The split below needs sorted children: with z values -1, 0 and 3 the order is -1, the node
    // itself, 0, 3, so a negative z lies behind the parent's own drawing.
    sortAllChildren();
    // Drawing never changes the tree, so the children are walked in place.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, transform, parentFlags);
    draw(renderer, transform, parentFlags);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, parentFlags);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

// ---------------------------------------------------------------- introspection

std::string Node::getTypeName() const {
    // typeid on the object gives the derived class, so subclasses need no override; a leading
    // engine:: is cut, and engine::Label becomes Label.
    std::string name = readableTypeName(typeid(*this).name());
    const std::string prefix = "engine::";
    if (name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
    return name;
}

void Node::addDumpFields(DumpWriter&) const {}

}  // namespace engine
