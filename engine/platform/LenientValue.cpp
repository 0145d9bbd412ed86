/*
 * Turns a stored value of one type into the int, bool or text a caller asked for, and grades the
 * result. The grade drives the store's typed getters: Exact and Lenient give the converted value,
 * Missing gives the default silently, and Unreadable gives the default with a log line, whose
 * wording comes from describe(). The caller's out is written only on Exact or Lenient.
 */
#include "engine/platform/LenientValue.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/AsciiText.h"
#include "engine/base/NumberText.h"

namespace engine {

namespace {

bool inIntRange(int64_t v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); }

// A finite real toward zero, when that lands in the int range.
bool realToInt(double d, int& out) {
    if (!std::isfinite(d)) return false;
    // Truncating before the range check lets 2147483647.9 through as 2147483647. The check must
    // stay ahead of the cast, since casting a double outside the int range is undefined.
    const double t = std::trunc(d);
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<int>(t);
    return true;
}

// Decimal text, whole ("3700", "-5", "+7") or with a fraction or exponent ("3700.5", "1e3").
bool textToInt(const std::string& text, int& out) {
    int64_t whole = 0;
    if (NumberText::readInteger(text, whole)) {
        // A whole number too large for int, such as "3000000000", ends here; it is neither clamped
        // nor tried again as a real.
        if (!inIntRange(whole)) return false;
        out = static_cast<int>(whole);
        return true;
    }
    double d = 0;  // inf and nan are no int
    return NumberText::readReal(text, d) && realToInt(d, out);
}

}  // namespace

// Only an integer in range is Exact. A real loses its fraction, so -2.7 gives -2, and a flag gives
// 1 or 0.
LenientValue::Reading LenientValue::toInt(const Value& v, int& out) {
    switch (v.getType()) {
        case Value::Type::Null: return Reading::Missing;
        case Value::Type::Integer:
            if (!inIntRange(v.asInt64())) return Reading::Unreadable;
            out = static_cast<int>(v.asInt64());
            return Reading::Exact;
        case Value::Type::Real: return realToInt(v.asDouble(), out) ? Reading::Lenient : Reading::Unreadable;
        case Value::Type::Boolean: out = v.asBool() ? 1 : 0; return Reading::Lenient;
        case Value::Type::String: return textToInt(v.asString(), out) ? Reading::Lenient : Reading::Unreadable;
        default: return Reading::Unreadable;
    }
}

LenientValue::Reading LenientValue::toBool(const Value& v, bool& out) {
    switch (v.getType()) {
        case Value::Type::Null: return Reading::Missing;
        case Value::Type::Boolean: out = v.asBool(); return Reading::Exact;
        case Value::Type::Integer: out = v.asInt64() != 0; return Reading::Lenient;
        case Value::Type::Real:
            // NaN compares unequal to 0, so without this test it would read as true.
            if (std::isnan(v.asDouble())) return Reading::Unreadable;
            // Nothing is truncated here: 0.5 is true, though toInt() makes it 0.
            out = v.asDouble() != 0;
            return Reading::Lenient;
        case Value::Type::String: {
            // Case and outer blanks do not matter, but only six words count: the text "2" is
            // Unreadable while the integer 2 is true.
            const std::string s = AsciiText::lowered(AsciiText::trimmed(v.asString()));
            if (s == "true" || s == "yes" || s == "1") {
                out = true;
                return Reading::Lenient;
            }
            if (s == "false" || s == "no" || s == "0") {
                out = false;
                return Reading::Lenient;
            }
            return Reading::Unreadable;
        }
        default: return Reading::Unreadable;
    }
}

// Numbers read as their text; a flag does not, and is Unreadable like a dict or an array.
LenientValue::Reading LenientValue::toString(const Value& v, std::string& out) {
    switch (v.getType()) {
        case Value::Type::Null: return Reading::Missing;
        case Value::Type::String: out = v.asString(); return Reading::Exact;
        case Value::Type::Integer:
        case Value::Type::Real: out = v.asString(); return Reading::Lenient;
        default: return Reading::Unreadable;
    }
}

std::string LenientValue::describe(const Value& v) {
    const std::string text = v.asString();
    // Keeps a long value from flooding the log: past 40 bytes, the first 40 and "..." are shown.
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    switch (v.getType()) {
        case Value::Type::String: return "a string \"" + shown + "\"";
        case Value::Type::Integer: return "the integer " + shown;
        case Value::Type::Real: return "the real " + shown;
        case Value::Type::Boolean: return v.asBool() ? "true" : "false";
        case Value::Type::Map: return "a dict";
        case Value::Type::Vector: return "an array";
        case Value::Type::Data: return "data";
        case Value::Type::Date: return "a date";
        case Value::Type::Null: return "nothing";
    }
    return "a value";
}

}  // namespace engine
