/*
 * Blends a node's color channel by channel from its value at start to a fixed one.
 */
#include "engine/actions/TintTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<TintTo> TintTo::create(double duration, Color3B color) {
    auto a = makeRef<TintTo>();
    if (a) {
        a->setDuration(duration);
        a->to_ = color;
    }
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(double t) {
    if (!target_) return;
    if (t >= 1.0) t = 1.0;
    // Interpolates in double and rounds to nearest: 10 to 21 at t = 0.5 gives 15.5, stored as 16.
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (static_cast<double>(b) - a) * t));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

}  // namespace engine
