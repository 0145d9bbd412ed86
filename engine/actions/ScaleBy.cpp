/*
 * Multiplies a node's scale by turning factors into end values, then leaves the interpolation to
 * the absolute scaling action.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<ScaleBy> ScaleBy::create(double duration, float factor) { return create(duration, factor, factor); }

RefPtr<ScaleBy> ScaleBy::create(double duration, float fx, float fy) {
    auto a = makeRef<ScaleBy>();
    if (a) {
        a->setDuration(duration);
        a->factorX_ = fx;
        a->factorY_ = fy;
    }
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale the base call just read: scale 2 with factor 1.5 ends at 3, and a
    // second round at 4.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

}  // namespace engine
