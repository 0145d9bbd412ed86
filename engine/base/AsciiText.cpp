/*
 * Trims and lowercases by plain byte comparison, so multi-byte UTF-8 characters pass through
 * unchanged.
 */
#include "engine/base/AsciiText.h"

namespace engine {

std::string AsciiText::trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    // All-blank input ends with b == e, giving an empty string.
    return s.substr(b, e - b);
}

std::string AsciiText::lowered(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace engine
