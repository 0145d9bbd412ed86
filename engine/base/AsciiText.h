#pragma once
#include <string>

namespace engine {

// The small text steps the data readers share, on ASCII only (the locale plays no part).
class AsciiText {
public:
    // Space, tab, carriage return or line feed.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // Without the blanks at either end.
    static std::string trimmed(const std::string& s);
    // A-Z as a-z; every other byte as it is.
    static std::string lowered(std::string s);
};

}  // namespace engine
