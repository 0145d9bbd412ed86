#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListener;
class Node;
class Touch;

// Delivers touches, keys and named application events. Listeners with a node are ordered by
// what is drawn on top (the node visited last first); fixed priorities below zero come before
// them and above zero after them. Only listeners of running nodes of the running scene hear
// anything. Adding or removing listeners while an event is being delivered is safe.
class EventDispatcher : public Ref {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    void dispatchTouch(Event::Kind kind, Touch* touch);
    void dispatchKey(int keyCode, bool pressed);
    void dispatchCustom(const std::string& name, void* userData = nullptr);

    size_t listenerCount() const;
    size_t listenerCountForTarget(const Node* node) const;

    ~EventDispatcher() override;

private:
    std::vector<RefPtr<EventListener>> ordered(int type);
    void assignPriorities(Node* root);
    void sweep();
    void keep(EventListener* l);
    // Whether a listener may be the node's: most nodes have none, and each one entering, leaving
    // and ending asks.
    bool mayHaveListeners(const Node* node) const { return nodes_.count(node) != 0; }

    std::vector<RefPtr<EventListener>> listeners_;  // in order of adding
    std::unordered_set<const Node*> nodes_;  // the nodes of the listed listeners (and maybe some gone)
    std::vector<RefPtr<EventListener>> claimed_;  // touch listeners that claimed the touch in progress
    uint64_t counter_ = 0;
    int dispatching_ = 0;
};

}  // namespace engine
