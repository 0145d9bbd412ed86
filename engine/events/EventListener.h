/*
 * Holds the state all listener kinds share: a type fixed at construction, a registration, and the
 * enabled and paused flags. Each flag has its own setter, so changing one leaves the others alone.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };

    Type getType() const { return type_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Dispatcher bookkeeping.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }
    // A non-null node means scene-graph order. Enabled and paused keep their earlier values.
    void setRegistration(Node* node, int fixedPriority) {
        node_ = node;
        fixedPriority_ = fixedPriority;
        registered_ = true;
    }
    // Node and priority stay readable afterwards; only the flag drops.
    void unregister() { registered_ = false; }
    void setPaused(bool p) { paused_ = p; }

protected:
    explicit EventListener(Type t) : type_(t) {}

private:
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;  // scene-graph priority when set; not owned (removed with the node)
    int fixedPriority_ = 0;
};

}  // namespace engine
