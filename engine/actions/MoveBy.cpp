/*
 * Moves a node by an offset in a straight line. Positions come from the start point and t, not
 * from the previous frame, so a position set by other code meanwhile is overwritten.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    auto a = makeRef<MoveBy>();
    if (a) {
        a->setDuration(duration);
        a->delta_ = delta;
    }
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(double t) {
    if (!target_) return;
    if (t >= 1.0) {
        target_->setPosition(start_ + delta_);
        return;
    }
    target_->setPosition({static_cast<float>(start_.x + delta_.x * t), static_cast<float>(start_.y + delta_.y * t)});
}

}  // namespace engine
