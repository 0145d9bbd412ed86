/*
 * Turns a node by an angle from its rotation at start, with no wrap at 360, so a delta of 720
 * makes two full turns.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<RotateBy> RotateBy::create(double duration, float deltaAngle) {
    auto a = makeRef<RotateBy>();
    if (a) {
        a->setDuration(duration);
        a->delta_ = deltaAngle;
    }
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(double t) {
    if (!target_) return;
    // From 350 by 20 this ends on 370, not 10.
    target_->setRotation(t >= 1.0 ? start_ + delta_ : static_cast<float>(start_ + delta_ * t));
}

}  // namespace engine
