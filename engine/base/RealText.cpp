#include "engine/base/RealText.h"

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool wellFormed(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

// The significant digits of value rounded to `precision` of them, and its decimal exponent
// (value = d.ddd x 10^exponent).
void decimalDigits(double value, int precision, std::string& digits, int& exponent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p)) digits += *p;  // skips the decimal point, whatever the locale made it
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
}

std::string scientific(const std::string& digits, int exponent) {
    std::string s(1, digits[0]);
    if (digits.size() > 1) s += "." + digits.substr(1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return s + buf;
}

// A whole number is written with all its digits, as "%.0f" would (the shortest digits padded with
// zeros read back the same, but to_chars writes the exact value).
std::string fixed(double magnitude, const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    if (n <= exponent + 1) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", magnitude);
        return buf;
    }
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
}

}  // namespace

bool RealText::read(const std::string& text, double& out) {
    if (!wellFormed(text)) return false;
    errno = 0;
    char* end = nullptr;
    double v = strtod_l(text.c_str(), &end, cLocale());
    if (end != text.c_str() + text.size()) return false;
    // Too large, or too small to be told from zero; the smallest subnormals still read.
    if (errno == ERANGE && (std::isinf(v) || v == 0.0)) return false;
    out = v;
    return true;
}

std::string RealText::shortest(double value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0.0) return sign + "0";
    std::string digits;
    int exponent = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        decimalDigits(value, precision, digits, exponent);
        double back = 0;
        if (read(scientific(digits, exponent), back) && back == std::fabs(value)) break;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string f = fixed(std::fabs(value), digits, exponent), e = scientific(digits, exponent);
    return sign + (f.size() <= e.size() ? f : e);
}

}  // namespace engine
