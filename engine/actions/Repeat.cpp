/*
 * Runs one finite action a set number of times inside a single interval, turning overall progress
 * into rounds of the inner action. One update may finish several rounds, each closed with
 * update(1.0) and stop() before the next starts.
 */
#include "engine/actions/Repeat.h"

namespace engine {

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    if (!action) return {};
    auto a = makeRef<Repeat>();
    if (!a) return a;
    a->inner_ = action;
    a->times_ = times;
    a->setDuration(action->getDuration() * times);
    return a;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(double t) {
    double d = inner_->getDuration();
    double time = t >= 1.0 ? duration_ : t * duration_;
    // Round k ends at d * k: with d = 0.5 and four rounds, time 1.2 closes two and leaves progress
    // 0.4 for the third.
    while (completed_ < times_ && target_ &&
           (t >= 1.0 || d <= 0 || time + kActionTimeEpsilon >= d * (completed_ + 1))) {
        inner_->update(1.0);
        // The inner action may have stopped this one, and stop() has then already stopped inner_.
        if (!target_) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        if (completed_ < times_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
    if (completed_ < times_ && target_ && d > 0) inner_->update((time - d * completed_) / d);
}

}  // namespace engine
