/*
 * Sets a device flag through the given getter and setter only when the value differs, then marks
 * the frame dirty and sends the change event.
 */
#include "engine/core/DeviceSettings.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"

namespace engine {

bool DeviceSettings::change(Getter get, Setter set, bool on) {
    if (!get || !set || get() == on) return false;
    set(on);
    announce();
    return true;
}

void DeviceSettings::announce() {
    Director::markFrameDirty();
    // Asked first because getInstance() would create a director.
    if (!Director::hasInstance()) return;
    if (EventDispatcher* events = Director::getInstance()->getEventDispatcher())
        events->dispatchCustom(kEventDeviceSettingsChanged);
}

}  // namespace engine
