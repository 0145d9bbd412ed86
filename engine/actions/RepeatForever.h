/*
 * Restarts its inner action without end. Being no FiniteTimeAction, it cannot go inside a
 * Sequence, Spawn or Repeat.
 */
#pragma once
#include "engine/actions/Action.h"

namespace engine {

class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
