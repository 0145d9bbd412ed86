/*
 * A relative straight move: started again, it goes on by delta_ from wherever the node then is.
 */
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(double duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 start_, delta_;
};

}  // namespace engine
