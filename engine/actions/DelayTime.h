/*
 * Fills time between other actions: update() stays the base no-op.
 */
#pragma once
#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(double duration);
};

}  // namespace engine
