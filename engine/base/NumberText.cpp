/*
 * Both readers strip the text through unsignedForm and then accept it only if all that is left
 * forms one number.
 */
#include "engine/base/NumberText.h"

#include <charconv>
#include <cmath>

#include "engine/base/AsciiText.h"
#include "engine/base/RealText.h"

namespace engine {

namespace {

// Without the blanks around it and a leading '+'.
std::string unsignedForm(const std::string& text) {
    std::string s = AsciiText::trimmed(text);
    // std::from_chars takes no '+', so it has to go first; only one is removed, and "++5" still
    // fails.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    return s;
}

}  // namespace

bool NumberText::readInteger(const std::string& text, int64_t& out) {
    const std::string s = unsignedForm(text);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // Parsing stops at the first foreign character: "12x" is refused, yet out already holds 12.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool NumberText::readReal(const std::string& text, double& out) {
    const std::string s = unsignedForm(text);
    if (s.empty()) return false;
    const bool negative = s[0] == '-';
    const std::string word = AsciiText::lowered(s.substr(negative ? 1 : 0));
    // RealText::read wants digits, so these words are matched here.
    if (word == "inf" || word == "infinity" || word == "nan") {
        out = word == "nan" ? std::nan("") : HUGE_VAL;
        if (negative) out = -out;
        return true;
    }
    return RealText::read(s, out);
}

}  // namespace engine
