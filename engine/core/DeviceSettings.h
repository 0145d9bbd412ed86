#pragma once

namespace engine {

// A change of one of the device's settings (the flags of engine::Device) while the app runs: the
// value is kept by Device and, when it differs from the one before, kEventDeviceSettingsChanged
// (EventListenerCustom.h) goes to the running scene's listeners and the frame is drawn again. Ports
// and hosts change the flags through here, so that the open screens follow.
class DeviceSettings {
public:
    using Getter = bool (*)();
    using Setter = void (*)(bool);
    // For instance change(&Device::isHighContrast, &Device::setHighContrast, true); whether it changed.
    static bool change(Getter get, Setter set, bool on);
    // The event alone, for a port that set several values itself.
    static void announce();
};

}  // namespace engine
