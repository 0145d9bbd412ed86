#include "engine/platform/Device.h"

#include <cstdlib>

#include "engine/base/AsciiText.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::string g_explicitCode;
bool g_reduceMotion = false;
bool g_highContrast = false;
bool g_powerSave = false;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The game's own name for Spanish is "sp".
std::string gameCode(std::string code) { return code == "es" ? "sp" : code; }

// The language of a locale name or a language tag: its first subtag of two or three letters,
// lowered, before "_", "-", "." or "@" ("de_DE.UTF-8", "zh-Hans", "ar_EG", "es-ES" -> de, zh, ar,
// sp). "C", "POSIX", "" and anything else that names no language -> "".
std::string languageOf(const std::string& value) {
    size_t n = 0;
    while (n < value.size() && isLetter(value[n])) ++n;
    if (n < 2 || n > 3) return "";
    if (n < value.size() && value[n] != '_' && value[n] != '-' && value[n] != '.' && value[n] != '@') return "";
    return gameCode(AsciiText::lowered(value.substr(0, n)));
}

std::string codeFromLocale(const char* value) {
    if (!value) return "";
    std::string s = value;
    if (s == "POSIX") return "";
    return languageOf(s.substr(0, s.find(':')));  // LANGUAGE holds a list; its first entry leads
}

}  // namespace

std::string Device::getLanguageCode() {
    if (!g_explicitCode.empty()) return g_explicitCode;
    // In the order the C library weighs them for messages.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string code = codeFromLocale(std::getenv(var));
        if (!code.empty()) return code;
    }
    return "en";
}

void Device::setLanguageCode(const std::string& code) {
    if (code.empty()) {
        g_explicitCode.clear();
        return;
    }
    g_explicitCode = languageOf(code);
    if (g_explicitCode.empty()) {
        log("Device: '%s' names no language; English is used", code.c_str());
        g_explicitCode = "en";
    }
}

bool Device::isReduceMotion() { return g_reduceMotion; }
void Device::setReduceMotion(bool on) { g_reduceMotion = on; }
bool Device::isHighContrast() { return g_highContrast; }
void Device::setHighContrast(bool on) { g_highContrast = on; }
bool Device::isPowerSave() { return g_powerSave; }
void Device::setPowerSave(bool on) { g_powerSave = on; }

}  // namespace engine
