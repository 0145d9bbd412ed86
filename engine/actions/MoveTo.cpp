/*
 * Moves a node in a straight line from where it stands at start to a fixed point.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(double duration, Vec2 position) {
    auto a = makeRef<MoveTo>();
    if (a) {
        a->setDuration(duration);
        a->end_ = position;
    }
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(double t) {
    if (!target_) return;
    // Sets end_ itself, since start + (end - start) in floating point can miss it slightly.
    if (t >= 1.0) {
        target_->setPosition(end_);
        return;
    }
    target_->setPosition({static_cast<float>(start_.x + (end_.x - start_.x) * t),
                          static_cast<float>(start_.y + (end_.y - start_.y) * t)});
}

}  // namespace engine
