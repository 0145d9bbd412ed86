/*
 * Collects a node's extra dump fields as pairs of key and finished JSON literal, in the order they
 * were added. Each field overload encodes its value at once through quote or number, so whoever
 * writes the dump can copy the values as they are. Keys are stored raw and a repeated key is
 * appended, not replaced.
 */
#include "engine/core/DumpWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Utf8.h"

namespace engine {

void DumpWriter::field(const std::string& key, const std::string& text) { fields_.emplace_back(key, quote(text)); }
void DumpWriter::field(const std::string& key, int value) { fields_.emplace_back(key, std::to_string(value)); }
void DumpWriter::field(const std::string& key, double value) { fields_.emplace_back(key, number(value)); }
void DumpWriter::field(const std::string& key, float value) { fields_.emplace_back(key, number(value)); }
void DumpWriter::field(const std::string& key, bool value) { fields_.emplace_back(key, value ? "true" : "false"); }

std::string DumpWriter::quote(const std::string& raw) {
    // JSON is UTF-8: a malformed byte (a stored text edited by hand) becomes U+FFFD.
    const std::string text = Utf8::isValid(raw) ? raw : validUtf8(raw);
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string DumpWriter::number(double v) {
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    return shortest(v);
}

std::string DumpWriter::number(float v) {
    if (!std::isfinite(v)) return "0";
    // Larger whole floats go to shortest, which may write an exponent: 1e7f gives "1e+07".
    if (v == std::floor(v) && std::fabs(v) < 1e7f) return number(static_cast<double>(v));
    return shortest(v);
}

// The shortest form that reads back as the same number of its type (at most 17 digits for a
// double, 9 for a float).
template <class T>
std::string DumpWriter::shortest(T v) {
    char buf[32];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        // The cast back to T is what keeps floats short: 0.1f matches at six digits as "0.1",
        // while the same value compared as a double would need many more. Seventeen digits suffice
        // for a double, so the loop always ends on an exact form.
        if (static_cast<T>(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}

std::string DumpWriter::validUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const Utf8::Char c = Utf8::decodeAt(text, i);
        Utf8::append(out, c.valid ? c.codePoint : 0xFFFD);
        // Advances by the length the decoder reports, for malformed input as well.
        i += c.length;
    }
    return out;
}

}  // namespace engine
