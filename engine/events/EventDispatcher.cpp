/*
 * Brings touches, keys and named events to the registered listeners in order: negative fixed
 * priorities, then scene nodes from the last drawn to the first, then positive priorities. A
 * delivery walks a list of its own, so handlers may add or remove listeners meanwhile. Removal
 * marks a listener as unregistered, and sweep() takes marked entries out once no delivery is
 * running. A touch is offered around when it begins; its later events go to those that claimed it.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node || l->isRegistered()) return;
    l->setRegistration(node, 0);
    l->setPaused(!node->isRunning());
    keep(l);
}

// Priority 0 is refused: a fixed listener needs a sign, as ordered() puts negative ones before the
// scene's listeners and the others after.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    if (!l || l->isRegistered() || priority == 0) return;
    l->setRegistration(nullptr, priority);
    l->setPaused(false);
    keep(l);
}

// A listener removed and added again while an event is delivered still has its entry (the sweep
// waits for the end of the delivery): it keeps that one entry, or it would hear every event twice.
void EventDispatcher::keep(EventListener* l) {
    const bool listed = std::any_of(listeners_.begin(), listeners_.end(),
                                    [l](const RefPtr<EventListener>& entry) { return entry.get() == l; });
    if (!listed) listeners_.emplace_back(l);
    if (l->getAssociatedNode()) nodes_.insert(l->getAssociatedNode());
}

// During a delivery the entry stays listed, and the delivery loops skip it because they test
// isRegistered() before each call.
void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l) return;
    l->unregister();
    sweep();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    bool removed = false;
    if (mayHaveListeners(node)) {
        for (auto& l : listeners_) {
            if (l->getAssociatedNode() == node && l->isRegistered()) {
                l->unregister();
                removed = true;
            }
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
    if (removed) sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) l->unregister();
    sweep();
}

// Pausing keeps a listener out of the lists ordered() makes from then on. One that has already
// claimed a touch still gets its moves and its end, as that path tests only isRegistered().
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (mayHaveListeners(node)) {
        for (auto& l : listeners_) {
            if (l->getAssociatedNode() == node) l->setPaused(true);
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (mayHaveListeners(node)) {
        for (auto& l : listeners_) {
            if (l->getAssociatedNode() == node) l->setPaused(false);
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
    }
}

size_t EventDispatcher::listenerCount() const {
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [](const RefPtr<EventListener>& l) { return l->isRegistered(); }));
}

size_t EventDispatcher::listenerCountForTarget(const Node* node) const {
    return static_cast<size_t>(std::count_if(
        listeners_.begin(), listeners_.end(),
        [node](const RefPtr<EventListener>& l) { return l->isRegistered() && l->getAssociatedNode() == node; }));
}

void EventDispatcher::sweep() {
    // Deliveries can nest, so this is a depth: entries are let go only when the outermost one has
    // brought it back to zero.
    if (dispatching_) return;
    // Let go last, once the lists are whole: a listener's call-back may hold the last reference to
    // a node whose end removes listeners (and sweeps) in turn.
    std::vector<RefPtr<EventListener>> dropped;
    for (const RefPtr<EventListener>& l : listeners_)
        if (!l->isRegistered()) dropped.push_back(l);
    if (dropped.empty()) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const RefPtr<EventListener>& l) { return !l->isRegistered(); }),
                     listeners_.end());
    // Rebuilt from what is left, because a node that lost one listener may still have others.
    nodes_.clear();
    for (const RefPtr<EventListener>& l : listeners_)
        if (l->getAssociatedNode()) nodes_.insert(l->getAssociatedNode());
    claimed_.erase(std::remove_if(claimed_.begin(), claimed_.end(),
                                  [](const RefPtr<EventListener>& l) { return !l->isRegistered(); }),
                   claimed_.end());
}

// Numbers the nodes in drawing order. With the counter at 0 and leaf children at z -1, 0 and 2,
// the child at -1 gets 1, the node 2, the others 3 and 4. The first loop can stop at the first
// child not below zero only because the children were sorted.
void EventDispatcher::assignPriorities(Node* node) {
    // Same order as drawing: children below zero, the node, then the rest.
    node->sortAllChildren();
    const auto& kids = node->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) assignPriorities(kids[i]);
    node->setEventPriorityIndex(++counter_);
    for (; i < kids.size(); ++i) assignPriorities(kids[i]);
}

// The counter runs on from pass to pass, so an index below `first` is an old one. With the counter
// at 10, a scene of three nodes gets 11 to 13, and a node outside it that still holds 7 is left
// out. With no running scene, only fixed-priority listeners remain.
std::vector<RefPtr<EventListener>> EventDispatcher::ordered(int type) {
    uint64_t first = counter_ + 1;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene) assignPriorities(scene);
    std::vector<RefPtr<EventListener>> before, graph, after;
    for (auto& l : listeners_) {
        if (static_cast<int>(l->getType()) != type || !l->isRegistered() || !l->isEnabled() || l->isPaused()) continue;
        Node* n = l->getAssociatedNode();
        if (!n) {
            (l->getFixedPriority() < 0 ? before : after).push_back(l);
            continue;
        }
        if (n->isRunning() && n->getEventPriorityIndex() >= first) graph.push_back(l);
    }
    auto byFixed = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->getFixedPriority() < b->getFixedPriority();
    };
    std::stable_sort(before.begin(), before.end(), byFixed);
    std::stable_sort(after.begin(), after.end(), byFixed);
    // Highest index first: what is drawn on top hears the event first. Listeners of the same node
    // keep their order in the list.
    std::stable_sort(graph.begin(), graph.end(), [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->getAssociatedNode()->getEventPriorityIndex() > b->getAssociatedNode()->getEventPriorityIndex();
    });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(Event::Kind kind, Touch* touch) {
    if (!touch) return;
    RefPtr<Touch> keepTouch(touch);
    ++dispatching_;
    Event event(kind);
    if (kind == Event::Kind::TouchBegan) {
        claimed_.clear();
        for (auto& ref : ordered(static_cast<int>(EventListener::Type::TouchOneByOne))) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
            if (!l->isRegistered() || !l->onTouchBegan) continue;
            // Holds the node through the call, in case the handler drops the last other reference
            // to it.
            RefPtr<Node> keepNode(l->getAssociatedNode());
            event.setCurrentTarget(l->getAssociatedNode());
            auto began = l->onTouchBegan;  // the handler may replace itself
            // Swallowing counts only together with a claim, while stopPropagation() ends the round
            // even when the handler returned false.
            if (began(touch, &event)) {
                claimed_.push_back(ref);
                if (l->isSwallowTouches() || event.isStopped()) break;
            }
            if (event.isStopped()) break;
        }
    } else {
        // Walks a copy, as a handler may start another delivery that changes claimed_. An end or
        // cancel empties the claims before its handlers run.
        std::vector<RefPtr<EventListener>> claimed = claimed_;
        if (kind != Event::Kind::TouchMoved) claimed_.clear();
        for (auto& ref : claimed) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
            if (!l->isRegistered()) continue;
            RefPtr<Node> keepNode(l->getAssociatedNode());
            event.setCurrentTarget(l->getAssociatedNode());
            const auto& handler = kind == Event::Kind::TouchMoved   ? l->onTouchMoved
                                  : kind == Event::Kind::TouchEnded ? l->onTouchEnded
                                                                    : l->onTouchCancelled;
            if (handler) {
                auto fn = handler;
                fn(touch, &event);
            }
            // The round that made the claims broke off at a swallowing listener, so that one comes
            // last here unless its setting has changed since.
            if (l->isSwallowTouches() || event.isStopped()) break;
        }
    }
    --dispatching_;
    sweep();
}

// Keys have no claims: a press and its release each go through the whole order until a handler
// stops them.
void EventDispatcher::dispatchKey(int keyCode, bool pressed) {
    ++dispatching_;
    Event event(pressed ? Event::Kind::KeyPressed : Event::Kind::KeyReleased);
    for (auto& ref : ordered(static_cast<int>(EventListener::Type::Keyboard))) {
        auto* l = static_cast<EventListenerKeyboard*>(ref.get());
        if (!l->isRegistered()) continue;
        RefPtr<Node> keepNode(l->getAssociatedNode());
        event.setCurrentTarget(l->getAssociatedNode());
        auto fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(keyCode, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    sweep();
}

// The event lives in this call, so a handler must not keep its address after returning. Names are
// compared one listener at a time, after ordered() has numbered the running scene, even if no
// listener has this name.
void EventDispatcher::dispatchCustom(const std::string& name, void* userData) {
    ++dispatching_;
    Event event(Event::Kind::Custom);
    event.setName(name);
    event.setUserData(userData);
    for (auto& ref : ordered(static_cast<int>(EventListener::Type::Custom))) {
        auto* l = static_cast<EventListenerCustom*>(ref.get());
        if (!l->isRegistered() || l->getEventName() != name) continue;
        RefPtr<Node> keepNode(l->getAssociatedNode());
        event.setCurrentTarget(l->getAssociatedNode());
        l->invoke(&event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    sweep();
}

}  // namespace engine
