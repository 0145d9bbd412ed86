#include "engine/actions/RepeatForever.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
    if (!action) return {};
    auto a = makeRef<RepeatForever>();
    if (a) a->inner_ = action;
    return a;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(double dt) {
    inner_->step(dt);
    // Carry the overshoot into the next round so the period stays exact.
    while (target_ && inner_->isDone() && inner_->getDuration() > 0) {
        double overshoot = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // The next round starts in this frame: what it does at its time 0 happens now, even when the
        // round ended exactly on the frame.
        inner_->step(overshoot > 0 ? overshoot : 0);
        if (overshoot <= kActionTimeEpsilon) break;
    }
    if (target_ && inner_->getDuration() <= 0) inner_->startWithTarget(target_);
}

}  // namespace engine
