/*
 * Scales a node on each axis linearly from its scale at start to fixed end values. The relative
 * variant shares update() and fills in the end values once the start is known.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<ScaleTo> ScaleTo::create(double duration, float scale) { return create(duration, scale, scale); }

RefPtr<ScaleTo> ScaleTo::create(double duration, float sx, float sy) {
    auto a = makeRef<ScaleTo>();
    if (a) {
        a->setDuration(duration);
        a->endX_ = sx;
        a->endY_ = sy;
    }
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    if (!target_) return;
    // Sets the end values themselves, so the final scale carries no interpolation rounding.
    if (t >= 1.0) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(static_cast<float>(startX_ + (endX_ - startX_) * t),
                      static_cast<float>(startY_ + (endY_ - startY_) * t));
}

}  // namespace engine
