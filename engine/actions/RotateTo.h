#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Turns to an angle (clockwise degrees) the short way round.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(double duration, float angle);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    float target_angle_ = 0, start_ = 0, diff_ = 0;
};

}  // namespace engine
