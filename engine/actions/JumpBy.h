#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Parabolic hops: `jumps` arcs of the given height while moving by delta.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(double duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    void setJump(double duration, Vec2 delta, float height, int jumps);
    Vec2 start_, delta_;
    float height_ = 0;
    int jumps_ = 1;
};

}  // namespace engine
