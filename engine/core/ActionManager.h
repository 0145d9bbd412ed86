#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Steps every running action once a frame, targets in the order they got their first action and
// each target's actions in the order they were added. Removal at any moment (from a call-back,
// from a node's removal) is safe: entries are only marked and swept after the walk.
class ActionManager : public Ref {
public:
    // The action starts at once; time counts from the frame after this one (or from the next
    // frame when added between frames).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void beginFrame() { ++frame_; }
    void update(float dt);

    ~ActionManager() override;

private:
    struct Running {
        RefPtr<Action> action;
        uint64_t firstFrame = 0;
        bool removed = false;
    };
    struct TargetEntry {
        Node* target = nullptr;  // retained while it has entries
        std::vector<Running> actions;
        bool paused = false;
    };
    TargetEntry* find(const Node* target);
    const TargetEntry* find(const Node* target) const;
    void markRemoved(Running& r);
    void sweep();

    std::vector<TargetEntry> targets_;
    uint64_t frame_ = 0;
    int walking_ = 0;
};

}  // namespace engine
