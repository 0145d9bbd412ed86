/*
 * Gives actions their clock: an interval adds up frame deltas and hands update() a progress in [0,
 * 1], while an instant acts on its step and is then done.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(double dt) {
    elapsed_ += dt;
    double t = 1.0;
    // Uses the same tolerance as isDone(), so the step that finishes the action gets exactly t =
    // 1; a zero duration never reaches the division.
    if (duration_ > 0 && elapsed_ + kActionTimeEpsilon < duration_) t = std::max(0.0, elapsed_ / duration_);
    update(t);
}

bool ActionInterval::isDone() const { return elapsed_ + kActionTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(double) {
    done_ = true;
    update(1.0);
}

}  // namespace engine
