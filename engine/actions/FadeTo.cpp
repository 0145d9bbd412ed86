/*
 * Fades a node's opacity linearly from the value it has at start to a fixed end; fading in and out
 * are the same action with ends 255 and 0.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

void FadeTo::setFade(double duration, uint8_t opacity) {
    setDuration(duration);
    to_ = opacity;
}

RefPtr<FadeTo> FadeTo::create(double duration, uint8_t opacity) {
    auto a = makeRef<FadeTo>();
    if (a) a->setFade(duration, opacity);
    return a;
}

RefPtr<FadeIn> FadeIn::create(double duration) {
    auto a = makeRef<FadeIn>();
    if (a) a->setFade(duration, 255);
    return a;
}

RefPtr<FadeOut> FadeOut::create(double duration) {
    auto a = makeRef<FadeOut>();
    if (a) a->setFade(duration, 0);
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    // Rounded to nearest, not truncated: from 255 to 0 at t = 0.5 gives 127.5, stored as 128.
    double v = from_ + (static_cast<double>(to_) - from_) * (t >= 1.0 ? 1.0 : t);
    target_->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

}  // namespace engine
