#pragma once
#include <functional>
#include <string>

#include "engine/events/EventListener.h"

namespace engine {

class Event;

// Named application events, e.g. "app_background" and "app_foreground".
class EventListenerCustom : public EventListener {
public:
    static RefPtr<EventListenerCustom> create(const std::string& eventName, std::function<void(Event*)> callback);
    EventListenerCustom() : EventListener(Type::Custom) {}

    const std::string& getEventName() const { return eventName_; }
    void invoke(Event* e) const {
        if (callback_) callback_(e);
    }

private:
    std::string eventName_;
    std::function<void(Event*)> callback_;
};

}  // namespace engine
