#pragma once
#include <functional>
#include <string>

#include "engine/events/EventListener.h"

namespace engine {

class Event;

// The backend's events when the app goes to the background and comes back.
inline constexpr char kEventAppBackground[] = "app_background";
inline constexpr char kEventAppForeground[] = "app_foreground";
// A port has something to tell the player about where the app runs (the browser: the game is open
// in another tab, or this tab took the store over); the user data is a const std::string*, the
// name of the text to show.
inline constexpr char kEventPortNotice[] = "port_notice";
// One of the device's settings (engine::Device: reduce motion, high contrast, ...) changed while
// the app runs. The event carries no data: listeners read the values they follow from Device.
inline constexpr char kEventDeviceSettingsChanged[] = "device_settings_changed";

// Named application events, e.g. kEventAppBackground.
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
