#include "engine/platform/Device.h"

#include <cstdlib>

namespace engine {

namespace {

std::string g_explicitCode;
bool g_reduceMotion = false;

std::string lowered(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The game's own name for Spanish is "sp".
std::string gameCode(std::string code) { return code == "es" ? "sp" : code; }

// "de_DE.UTF-8" -> "de"; "C", "POSIX", "" and anything without a two-letter start -> "".
std::string codeFromLocale(const char* value) {
    if (!value) return "";
    std::string s = value;
    s = s.substr(0, s.find(':'));  // LANGUAGE holds a list; its first entry leads
    if (s == "C" || s == "POSIX" || s.size() < 2 || !isLetter(s[0]) || !isLetter(s[1])) return "";
    if (s.size() > 2 && isLetter(s[2])) return "";  // not a two-letter code ("C.UTF-8" too)
    return gameCode(lowered(s.substr(0, 2)));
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

void Device::setLanguageCode(const std::string& code) { g_explicitCode = gameCode(lowered(code)); }

bool Device::isReduceMotion() { return g_reduceMotion; }
void Device::setReduceMotion(bool on) { g_reduceMotion = on; }

}  // namespace engine
