/*
 * Plays an action a given number of times as one interval; with zero times the action is never
 * started.
 */
#pragma once
#include "engine/actions/Action.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    // Lets stop() skip an inner action that is not started.
    bool innerRunning_ = false;
};

}  // namespace engine
