#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

namespace engine {

// Pointers and references are all this header needs of these classes, so naming them here avoids
// including their headers.
class Action;
class ActionManager;
class Scheduler;
class EventDispatcher;
class Renderer;
class DumpWriter;

// The scene-graph node: a transform, children ordered by z-order (equal z by arrival), opacity and
// colour (optionally cascading to children), actions, scheduled callbacks and the enter/exit cycle.
class Node : public Ref {
public:
    // Also the value tag_ starts with, so an untagged node cannot be told from one tagged -1.
    static constexpr int INVALID_TAG = -1;

    static RefPtr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- hierarchy ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // This may drop the last reference to the node. Code running inside one of the node's own
    // methods should hold a RefPtr to it across the call, as ParticleSystem::update does.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Hands out the live list, not a copy: a loop over it that adds or removes children changes
    // what it is walking.
    const RefVector<Node>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    // ---- properties ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Whether a passing overlay (a toast) may lie over this node and all it draws, texts included:
    // a picture that holds no message. False by default.
    void setCoverable(bool coverable) { coverable_ = coverable; }
    bool isCoverable() const { return coverable_; }

    // Opacity and colour: the node's own ("real") values; the displayed ones include what cascades
    // from parents that have cascading on.
    virtual void setOpacity(uint8_t opacity);
    // The node's own value, whatever its parents do. Drawing code wants getDisplayedOpacity or
    // displayedOpacity_ instead.
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // ---- transforms ----
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Rect getBoundingBox() const;  // in the parent's coordinates
    Rect getWorldBoundingBox() const;  // in window points; the children's boxes not merged in

    // ---- life cycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, unschedules callbacks and removes event listeners, for this node and below.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // There is one slot, so a second call replaces the first callback, and an empty function
    // clears it.
    void setOnEnterCallback(std::function<void()> fn) { onEnterCallback_ = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { onExitCallback_ = std::move(fn); }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- scheduling ----
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Does nothing by default. A subclass that works per frame overrides it and calls
    // scheduleUpdate, as ParticleSystem does when it is initialised.
    virtual void update(float dt) { (void)dt; }
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes this node's callbacks, actions and event listeners.
    void pause();
    void resume();

    // ---- drawing ----
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Overrides such as ParticleSystem::draw build their vertices in the node's own coordinates
    // and pass the transform on to the renderer with them.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // ---- introspection (the runner's dump) ----
    std::string getTypeName() const;  // class name; engine classes without "engine::"
    virtual void addDumpFields(DumpWriter& out) const;  // extra fields of the node's JSON object
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // Counted by the event dispatcher to order listeners by what is drawn on top.
    void setEventPriorityIndex(uint64_t i) { eventPriorityIndex_ = i; }
    uint64_t getEventPriorityIndex() const { return eventPriorityIndex_; }

protected:
    // What this node shows has changed: the next frame is drawn (Director::markFrameDirty).
    static void markDirty();
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    // These three pointers have no default value here, unlike the plain fields below, so a
    // constructor has to fill them before use.
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;

    Node* parent_ = nullptr;
    RefVector<Node> children_;
    bool reorderDirty_ = false;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    bool coverable_ = false;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    // One is the neutral factor. A zero factor flattens the node, and its transform then has no
    // inverse for the world-to-node conversions.
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;

    // Both start fully opaque and equal, so a node that nothing has cascaded to shows its own
    // value.
    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_ = Color3B::WHITE, displayedColor_ = Color3B::WHITE;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
    std::function<void()> onEnterCallback_, onExitCallback_;
    RefPtr<Ref> userObject_;
    uint64_t eventPriorityIndex_ = 0;
};

}  // namespace engine
