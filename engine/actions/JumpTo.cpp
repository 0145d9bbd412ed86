/*
 * Jumps to a fixed point by reusing the relative jump with an offset worked out at start.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<JumpTo> JumpTo::create(double duration, Vec2 position, float height, int jumps) {
    auto a = makeRef<JumpTo>();
    if (a) {
        a->setJump(duration, Vec2::ZERO, height, jumps);
        a->end_ = position;
    }
    return a;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which reads start_ from the node.
    delta_ = end_ - start_;
}

}  // namespace engine
