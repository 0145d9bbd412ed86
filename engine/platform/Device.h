#pragma once
#include <string>

namespace engine {

// The device language as a short code: "en", "zh", "sp" (Spanish), "ar", or whatever two-letter
// code the system reports. Set by the backend, a command-line flag or the environment (LANG).
class Device {
public:
    static std::string getLanguageCode();
    static void setLanguageCode(const std::string& code);   // "" returns to the environment's
};

}  // namespace engine
