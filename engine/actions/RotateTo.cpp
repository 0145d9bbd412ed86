#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<RotateTo> RotateTo::create(double duration, float angle) {
    auto a = makeRef<RotateTo>();
    if (a) {
        a->setDuration(duration);
        a->target_angle_ = angle;
    }
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = std::fmod(target_angle_, 360.0f) - start_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(double t) {
    if (!target_) return;
    // The short way round, ending on the angle asked for (350 to 10 ends at 10, not 370).
    target_->setRotation(t >= 1 ? target_angle_ : static_cast<float>(start_ + diff_ * t));
}

}  // namespace engine
