/*
 * A relative turn: the sign of delta_ sets the direction, and each start reads the current
 * rotation.
 */
#pragma once
#include "engine/actions/Action.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(double duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    float delta_ = 0, start_ = 0;
};

}  // namespace engine
