/*
 * An instant action that calls a stored function at most once per start, however often update()
 * runs.
 */
#pragma once
#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    std::function<void()> fn_;
    bool called_ = false;
};

}  // namespace engine
