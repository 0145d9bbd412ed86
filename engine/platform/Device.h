#pragma once
#include <string>

namespace engine {

// What the device says about its user's wishes. The language as a short code: "en", "zh", "sp"
// (Spanish), "ar", or whatever two-letter code the system reports; set by the backend, a
// command-line flag or the environment (LANG). Whether motion should be reduced (the system's
// accessibility setting): ambient effects are then not started; set by the port or the host.
class Device {
public:
    static std::string getLanguageCode();
    static void setLanguageCode(const std::string& code);   // "" returns to the environment's
    static bool isReduceMotion();
    static void setReduceMotion(bool on);                    // false until a port or host says so
};

}  // namespace engine
