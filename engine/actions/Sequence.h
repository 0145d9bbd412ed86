#pragma once
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its actions one after the other; time left over when one ends goes to the next, so the
// whole sequence keeps exact time.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
