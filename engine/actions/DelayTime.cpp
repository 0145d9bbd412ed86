/*
 * Builds an action that only lets time pass; negative durations become 0.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(double duration) {
    auto a = makeRef<DelayTime>();
    if (a) a->setDuration(duration);
    return a;
}

}  // namespace engine
