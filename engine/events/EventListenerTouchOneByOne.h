#pragma once
#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class Touch;
class Event;

// One touch at a time: a listener whose began answers true claims the touch and gets its moves and
// its end; with swallowing on, listeners after it never see that touch.
class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    bool hasClaimed() const { return claimed_; }
    void setClaimed(bool c) { claimed_ = c; }

private:
    bool swallow_ = false;
    bool claimed_ = false;
};

}  // namespace engine
