#pragma once
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its actions at the same time; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

}  // namespace engine
