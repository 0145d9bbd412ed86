/*
 * Runs finite actions side by side on one clock. They start together; each gets its own progress
 * from the shared time, is stopped at its own end and is then left alone while longer ones run on.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    auto a = makeRef<Spawn>();
    if (!a) return a;
    double longest = 0;
    for (auto& child : actions) {
        if (!child) continue;
        longest = std::max(longest, child->getDuration());
        a->actions_.push_back(child);
    }
    a->setDuration(longest);
    return a;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& child : actions_) child->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Children that reached their end were already stopped in update().
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    }
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(double t) {
    double time = t >= 1.0 ? duration_ : t * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        RefPtr<FiniteTimeAction> child = actions_[i];
        double d = child->getDuration();
        if (t >= 1.0 || time + kActionTimeEpsilon >= d) {
            child->update(1.0);
            // The child may have stopped this action, and stop() has then already stopped the
            // child and marked it finished.
            if (!target_) return;
            child->stop();
            finished_[i] = true;
        } else {
            // d is above 0 here, as a zero-length child meets the test above; at 0.5 s a 2 s child
            // gets 0.25.
            child->update(time / d);
        }
    }
}

}  // namespace engine
