/*
 * Stores, copies, converts and compares values whose type_ says which field counts: booleans share
 * int_ with integers, and dates share real_ with reals. Conversions do not fail; what cannot be
 * read gives zero, false or empty text. Containers sit behind pointers but are cloned on copy, so
 * an edit through the writable accessors stays within one value.
 */
#include "engine/platform/Value.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/AsciiText.h"
#include "engine/base/NumberText.h"
#include "engine/base/RealText.h"

namespace engine {

namespace {

const ValueMap& emptyMap() {
    static const ValueMap m;
    return m;
}

const ValueVector& emptyVector() {
    static const ValueVector v;
    return v;
}

// Casting a double that int64_t cannot hold is undefined in C++, so NaN and both ends are settled
// before the cast. The cast drops the fraction: -2.7 becomes -2.
int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    // Strictly less: -2^63 itself fits in int64_t and goes on to the cast.
    if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

}  // namespace

Value::Value(const Value& o) : type_(o.type_), int_(o.int_), real_(o.real_), str_(o.str_), bytes_(o.bytes_) {
    // Copying the pointer alone would let two values edit one map. Nested containers are cloned
    // too, since copying the map runs this constructor for its elements.
    if (o.map_) map_ = std::make_shared<ValueMap>(*o.map_);
    if (o.vec_) vec_ = std::make_shared<ValueVector>(*o.vec_);
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is complete before anything held here is released, so a value may be assigned
        // from an element inside its own map or vector.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value::Value(ValueMap m) : type_(Type::Map), map_(std::make_shared<ValueMap>(std::move(m))) {}

Value::Value(ValueVector v) : type_(Type::Vector), vec_(std::make_shared<ValueVector>(std::move(v))) {}

Value Value::data(std::vector<uint8_t> bytes) {
    Value v;
    v.type_ = Type::Data;
    v.bytes_ = std::move(bytes);
    return v;
}

Value Value::date(double secondsSince1970) {
    Value v;
    v.type_ = Type::Date;
    v.real_ = secondsSince1970;
    return v;
}

namespace {
std::string realToString(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // Shortest text that reads back as the same double.
    return RealText::shortest(d);
}
}  // namespace

std::string Value::asString() const {
    switch (type_) {
        case Type::String: return str_;
        case Type::Integer: return std::to_string(int_);
        case Type::Real: return realToString(real_);
        case Type::Boolean: return int_ ? "true" : "false";
        case Type::Date: return realToString(real_);
        case Type::Data: return std::string(bytes_.begin(), bytes_.end());
        default: return "";
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Integer:
        case Type::Boolean: return int_;
        case Type::Real:
        case Type::Date: return clampToInt64(real_);
        case Type::String: {
            int64_t i = 0;
            // Integer text is tried first because a double is exact only up to 2^53:
            // 9007199254740993 would turn into 9007199254740992 by way of readReal.
            if (NumberText::readInteger(str_, i)) return i;
            double d = 0;
            if (NumberText::readReal(str_, d)) return clampToInt64(d);
            return 0;
        }
        default: return 0;
    }
}

// Saturates instead of wrapping: with a 32-bit int, 3000000000 gives 2147483647.
int Value::asInt() const {
    int64_t v = asInt64();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Integer:
        case Type::Boolean: return static_cast<double>(int_);
        case Type::Real:
        case Type::Date: return real_;
        case Type::String: {
            double d = 0;
            return NumberText::readReal(str_, d) ? d : 0.0;
        }
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Integer:
        case Type::Boolean: return int_ != 0;
        case Type::Real: return real_ != 0.0;
        case Type::String: {
            // Trimming and lowering make " Yes " count as true. Other text is true only if it
            // reads as a nonzero number, so "2" is true and "0" is false.
            std::string s = AsciiText::lowered(AsciiText::trimmed(str_));
            if (s == "true" || s == "yes") return true;
            double d = 0;
            return NumberText::readReal(s, d) && d != 0.0;
        }
        default: return false;
    }
}

const ValueMap& Value::asValueMap() const { return type_ == Type::Map && map_ ? *map_ : emptyMap(); }

const ValueVector& Value::asValueVector() const { return type_ == Type::Vector && vec_ ? *vec_ : emptyVector(); }

ValueMap& Value::asValueMap() {
    if (type_ != Type::Map) *this = Value(ValueMap());
    // A defaulted move copies type_ but empties map_, so such a value still says Map with no
    // container behind it.
    if (!map_) map_ = std::make_shared<ValueMap>();  // a moved-from map
    return *map_;
}

ValueVector& Value::asValueVector() {
    if (type_ != Type::Vector) *this = Value(ValueVector());
    if (!vec_) vec_ = std::make_shared<ValueVector>();
    return *vec_;
}

// Types must match before contents are compared, so the integer 1 equals neither the real 1.0 nor
// true. Two NaNs count as equal here, which keeps a value equal to its own copy.
bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Map: return asValueMap() == o.asValueMap();
        case Type::Vector: return asValueVector() == o.asValueVector();
        case Type::String: return str_ == o.str_;
        case Type::Integer:
        case Type::Boolean: return int_ == o.int_;
        case Type::Real:
        case Type::Date: return real_ == o.real_ || (std::isnan(real_) && std::isnan(o.real_));
        case Type::Data: return bytes_ == o.bytes_;
    }
    return false;
}

// A found value is returned by reference into the map, so it is good only while that entry lives;
// a miss returns one shared null that outlasts the map.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    static const Value null;
    auto it = map.find(key);
    return it == map.end() ? null : it->second;
}

}  // namespace engine
