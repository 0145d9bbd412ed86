#include "engine/actions/CallFunc.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto a = makeRef<CallFunc>();
    if (a) a->fn_ = std::move(fn);
    return a;
}

void CallFunc::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(double) {
    if (called_) return;
    called_ = true;
    if (fn_) {
        auto fn = fn_;  // the call may drop the last reference to this action
        fn();
    }
}

}  // namespace engine
