/*
 * Moves a node by an offset along a chain of parabolic arcs, computed from the start position each
 * time, so rounding does not build up over frames.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<JumpBy> JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
    auto a = makeRef<JumpBy>();
    if (a) a->setJump(duration, delta, height, jumps);
    return a;
}

void JumpBy::setJump(double duration, Vec2 delta, float height, int jumps) {
    setDuration(duration);
    delta_ = delta;
    height_ = height;
    jumps_ = jumps > 0 ? jumps : 1;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(double t) {
    if (!target_) return;
    if (t >= 1.0) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // frac is the place within the current arc, and 4 * frac * (1 - frac) peaks at 1 halfway: with
    // 2 jumps, t = 0.25 gives frac 0.5 and the full height.
    double frac = std::fmod(t * jumps_, 1.0);
    double y = height_ * 4.0 * frac * (1.0 - frac) + delta_.y * t;
    double x = delta_.x * t;
    target_->setPosition({static_cast<float>(start_.x + x), static_cast<float>(start_.y + y)});
}

}  // namespace engine
