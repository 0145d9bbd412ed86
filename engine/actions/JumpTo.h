/*
 * A jump whose offset is derived from a fixed end position each time it starts.
 */
#pragma once
#include "engine/actions/JumpBy.h"

namespace engine {

class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(double duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

}  // namespace engine
