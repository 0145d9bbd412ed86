/*
 * Keeps a touch's start, previous and current positions, so both the last step and the whole way
 * can be worked out.
 */
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) in window (design) coordinates, origin bottom-left.
class Touch : public Ref {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void begin(int id, Vec2 at) {
        id_ = id;
        start_ = previous_ = location_ = at;
    }
    void moveTo(Vec2 at) {
        // Must run first: moving from (10,10) to (15,10) then gives a delta of (5,0).
        previous_ = location_;
        location_ = at;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace engine
