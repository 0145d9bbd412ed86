#pragma once
#include <string>

namespace engine {

// What the device says about its user's wishes. The language as a short code: "en", "zh", "sp"
// (Spanish), "ar", or whatever two- or three-letter code the system reports; set by the backend,
// a command-line flag or the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Locale names and
// language tags are read alike, so "zh_CN", "zh-CN", "zh-Hans" and "zh_CN.UTF-8" all give "zh",
// and "es", "es-ES" give "sp". The system's accessibility settings, set by the port or the host:
// whether motion should be reduced (ambient effects are then not started) and whether high
// contrast is asked for (colours too faint for what is drawn on them are darkened); and whether
// the device saves power (a battery saver: ambient motion rests while it does). A setting that
// changes while the game runs is announced with kEventDeviceSettingsChanged (EventListenerCustom.h);
// its listeners read the new values here.
class Device {
public:
    static std::string getLanguageCode();
    // "" returns to the environment's; a code that names no language gives English, with a log line.
    static void setLanguageCode(const std::string& code);
    static bool isReduceMotion();
    static void setReduceMotion(bool on);  // false until a port or host says so
    static bool isHighContrast();
    static void setHighContrast(bool on);  // false until a port or host says so
    static bool isPowerSave();
    static void setPowerSave(bool on);  // false until a port or host says so
};

}  // namespace engine
