/*
 * Keeps one entry per target node, each with its list of actions, and steps them all in update().
 * Removing an action marks its entry and stops it; sweep() later erases the marked entries and
 * releases targets left without actions. While walking_ is above zero sweep() does nothing, so the
 * indices update() holds stay valid even when a step removes actions. beginFrame() has to run
 * before update() in each frame, because frame_ decides whether a new action already receives
 * time.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    sweep();
}

ActionManager::TargetEntry* ActionManager::find(const Node* target) {
    for (auto& e : targets_) {
        if (e.target == target) return &e;
    }
    return nullptr;
}

const ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
    for (auto& e : targets_) {
        if (e.target == target) return &e;
    }
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    TargetEntry* e = find(target);
    if (!e) {
        target->retain();
        // paused counts only when the entry is created here; a target that already has actions
        // keeps its current state. The retain above is paid back in sweep().
        targets_.push_back(TargetEntry{target, {}, paused});
        e = &targets_.back();
    }
    RefPtr<Action> keep(action);
    // If frame_ is 6, firstFrame becomes 7: a walk still under way in frame 6 steps the action
    // with 0.0, and frame 7 gives it the full dt.
    e->actions.push_back(Running{keep, frame_ + 1, false});
    // Started only after it is listed, so code run by the start can already find or remove it. e
    // is not used from here on, since such code may add targets and move the vector.
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Running& r) {
    if (r.removed) return;
    // Set before stop(), so a removal requested from within stop() does not stop the action a
    // second time. The local reference keeps the action alive through the call.
    r.removed = true;
    RefPtr<Action> keep = r.action;
    keep->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : targets_) {
        for (auto& r : e.actions) {
            if (!r.removed && r.action.get() == action) {
                markRemoved(r);
                if (!walking_) sweep();
                // The search must end here: the sweep may have erased the entries both loops refer
                // to.
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* e = find(target);
    if (!e) return;
    for (auto& r : e->actions) {
        if (!r.removed && r.action->getTag() == tag) {
            markRemoved(r);
            break;
        }
    }
    if (!walking_) sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    TargetEntry* e = find(target);
    if (!e) return;
    for (auto& r : e->actions) {
        if (!r.removed && r.action->getTag() == tag) markRemoved(r);
    }
    if (!walking_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!find(target)) return;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].target != target) continue;
        for (size_t j = 0; j < targets_[i].actions.size(); ++j) markRemoved(targets_[i].actions[j]);
    }
    if (!walking_) sweep();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < targets_.size(); ++i) {
        for (size_t j = 0; j < targets_[i].actions.size(); ++j) markRemoved(targets_[i].actions[j]);
    }
    if (!walking_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetEntry* e = find(target);
    if (!e) return nullptr;
    for (auto& r : e->actions) {
        if (!r.removed && r.action->getTag() == tag) return r.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* e = find(target);
    if (!e) return 0;
    // Marked entries can still be in the list during a walk, so they are left out; actions of a
    // paused target count.
    return static_cast<size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Running& r) { return !r.removed; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : targets_) n += getNumberOfRunningActionsInTarget(e.target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // A target without actions has no entry, so pausing it does nothing and is not remembered for
    // actions added later.
    if (TargetEntry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dtf) {
    double dt = dtf;
    ++walking_;
    // Indices and a fresh size() each time, because a step may append targets or actions and move
    // the vectors.
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].paused) continue;
        RefPtr<Node> target(targets_[i].target);
        for (size_t j = 0; j < targets_[i].actions.size(); ++j) {
            Running& r = targets_[i].actions[j];
            if (r.removed) continue;
            // Step through our own reference: r may dangle once the step has added actions, and
            // firstFrame is read beforehand for the same reason.
            RefPtr<Action> action = r.action;
            uint64_t firstFrame = r.firstFrame;
            action->step(frame_ < firstFrame ? 0.0 : dt);
            // The step may have added actions (vectors grow) or removed this one.
            Running& now = targets_[i].actions[j];
            if (!now.removed && action->isDone()) {
                now.removed = true;
                action->stop();
            }
            // A step that pauses its own target holds back the rest of that target's actions in
            // this frame too.
            if (targets_[i].paused) break;
        }
    }
    --walking_;
    sweep();
}

void ActionManager::sweep() {
    if (walking_) return;
    std::vector<Node*> released;
    std::vector<RefPtr<Action>> dropped;
    for (auto& e : targets_) {
        for (Running& r : e.actions)
            if (r.removed) dropped.push_back(std::move(r.action));
        e.actions.erase(std::remove_if(e.actions.begin(), e.actions.end(), [](const Running& r) { return r.removed; }),
                        e.actions.end());
        if (e.actions.empty()) released.push_back(e.target);
    }
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [](const TargetEntry& e) { return e.actions.empty(); }),
        targets_.end());
    // Released last, once the lists are whole: a finished action or a target may hold the last
    // reference to a node whose end removes actions (and sweeps) in turn.
    dropped.clear();
    for (Node* n : released) n->release();
}

}  // namespace engine
