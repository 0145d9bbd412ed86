/*
 * An absolute straight move: the start point is read anew at each start, the end stays.
 */
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(double duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 start_, end_;
};

}  // namespace engine
